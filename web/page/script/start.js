  // --- start --------------------------------------------------------------------------------

  // Saves at this address that another game with the same title block kept before it took the
  // address (sameGame) are forgotten: this game's saves take their place. Colours stay.
  let sketch = null; // of this page's game, which never changes
  function forgetAnotherGame() {
    sketch ??= engine.text(Text.Sketch);
    const key = gameKey + 'gra';
    if (!sameGame(storageGet(key), sketch)) {
      storageRemove(placeKey());
      storageRemove(keyOf(engine.text(Text.SavedGamePath)));
    }
    try { storageSet(key, sketch); } catch (e) { /* nothing kept: nothing to tell apart */ }
  }

  // The start screen, or with `resume` the reader's kept place.
  function start(resume) {
    say('');
    const options = engine.text(Text.OptionsPath);
    restoreSideFile(options, null);
    M._vm_start(); // reads the title block, so the game's identity is known
    editionKey = STORE + engine.text(Text.Identity) + ':';
    gameKey = STORE + engine.text(Text.Identity) + '@' + hashOf(pageAddress()) + ':';
    forgetAnotherGame();
    restoreSideFile(options, keptSideFile(options, false));
    M._vm_start(); // again, with this game's colours
    showError();
    // A choice that leads to -2 loads the saved game too: it must be in place from the start.
    restoreSavedGame();
    if (resume) restorePlace();
    applyScheme();
    const name = engine.text(Text.GameName);
    document.title = name;
    $('nazwa').textContent = name;
    started = true;
    draw(true);
  }

  const encoded = $('velmora-game').textContent.replace(/\s+/g, '');
  const game = textToBytes(atob(encoded));
  // The engine's module, gzipped in the engine's script (velmoraEngineWasm), unpacked here.
  async function engineModule() {
    const packed = textToBytes(atob(velmoraEngineWasm));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return VelmoraEngine({ wasmBinary: new Uint8Array(await new Response(stream).arrayBuffer()) });
  }
  engineModule().then((module) => {
    M = module;
    for (const folder of ['/game', '/side', '/place']) M.FS.mkdir(folder);
    M.FS.writeFile('/game/game.pgt', game);
    buildPalette($('paletaTlo'), 'tlo');
    buildPalette($('paletaCzcionka'), 'czcionka');
    fit();
    start(true);
    window.addEventListener('resize', fit);
    coarse.addEventListener('change', fit);
    document.body.dataset.ready = '1';
    if (window.matchMedia('(pointer: fine)').matches) focusLine();
  }, () => {
    say('Ta przeglądarka nie uruchomi gry: brak obsługi WebAssembly.');
  });
})();
