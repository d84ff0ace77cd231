  // --- the browser's storage ------------------------------------------------------------------

  // Side files as text of one character per byte, as the browser's storage holds strings.
  function bytesToText(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return s;
  }
  function textToBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }
  function storageGet(key) {
    try { return window.localStorage.getItem(key); } catch (e) { return null; }
  }
  // Throws when the browser keeps nothing (storage off or full).
  function storageSet(key, value) { window.localStorage.setItem(key, value); }
  function storageRemove(key) {
    try { window.localStorage.removeItem(key); } catch (e) { /* nothing kept */ }
  }
  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // The keys of this game's side files: the game is its title block (the engine's hash of the
  // name, author's rights, page and e-mail) at its page's address. A new edition published over
  // the page keeps its saves; another game, even with the same title block, is at another
  // address. Pages of earlier editions kept them under the title block alone
  // ("velmora:<identity>:Zamek.ini") or the file's name alone ("velmora:Zamek.ini"), shared by
  // every game of that title or name: a saved game or place found only there is taken over
  // (moved, so it serves one game), colours found only there are copied.
  function keyOf(path) { return gameKey + baseName(path); }
  function olderKeysOf(name) { return [editionKey + name, STORE + name]; }
  function keptUnder(key, name, takeOver) {
    let kept = storageGet(key);
    if (kept !== null) return kept;
    for (const older of olderKeysOf(name)) {
      kept = storageGet(older);
      if (kept === null) continue;
      try {
        storageSet(key, kept);
        if (takeOver) storageRemove(older);
      } catch (e) { /* read it this time only */ }
      return kept;
    }
    return null;
  }
  function keptSideFile(path, takeOver) { return keptUnder(keyOf(path), baseName(path), takeOver); }
  // 53 bits of a string's hash (two 32-bit multiply-xor lanes), in base 36.
  function hashOf(text) {
    let h1 = 0xdeadbeef, h2 = 0x41c6ce57;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      h1 = Math.imul(h1 ^ c, 2654435761);
      h2 = Math.imul(h2 ^ c, 1597334677);
    }
    h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
    h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
    return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36);
  }
  // Whether the saves kept at this address, by a page whose game had the structure sketch `kept`
  // (the engine's: the count of its paragraphs and the least hashes of each with its choices'
  // targets), are the saves of the game of sketch `now`. A new edition keeps at least half of the
  // paragraphs of the game before it, each with the same choices (its texts mended, paragraphs
  // added); another game with the same title block put over the page keeps almost none, and the
  // paragraph numbers in its saves would mean other paragraphs (so would those of a renumbered
  // edition). A page that kept no sketch, or a game without paragraphs, is taken for the same.
  function sameGame(kept, now) {
    const read = (sketch) => {
      const [count, hashes] = sketch.split(':');
      return { count: Number(count), hashes: hashes ? hashes.split(',') : [] };
    };
    if (kept === null) return true;
    const a = read(kept);
    const b = read(now);
    if (!a.count || !b.count || !a.hashes.length || !b.hashes.length) return true;
    // The least hashes of both games together stand for them all: the share found in both is the
    // share of paragraphs the games have in common (16 hex digits each: text order is number
    // order). Only as many as the shorter of the sketches that leave hashes out can tell.
    const cut = [a, b].filter((s) => s.hashes.length < s.count).map((s) => s.hashes.length);
    const k = Math.min(...cut);
    const inA = new Set(a.hashes);
    const inB = new Set(b.hashes);
    const least = [...new Set([...a.hashes, ...b.hashes])].sort().slice(0, k);
    const both = least.filter((h) => inA.has(h) && inB.has(h)).length / least.length;
    const shared = (both / (1 + both)) * (a.count + b.count);
    return shared >= a.count / 2;
  }

  // The page's address without its query and fragment, and a folder's "index.html" as the
  // folder's address that a web server answers with it: the same page however it was opened.
  function pageAddress() {
    return location.href.split(/[?#]/)[0].replace(/\/index\.html?$/i, '/');
  }

  // Puts a kept side file into the engine's file system, or removes a stale one.
  function restoreSideFile(path, kept) {
    try { M.FS.unlink(path); } catch (e) { /* not there */ }
    if (kept !== null) M.FS.writeFile(path, textToBytes(kept));
  }
  function keepSideFile(path, key) {
    storageSet(key ?? keyOf(path), bytesToText(M.FS.readFile(path)));
  }
  function restoreSavedGame() {
    const path = engine.text(Text.SavedGamePath);
    restoreSideFile(path, keptSideFile(path, true));
  }

  // The reader's place: a saved game of its own, kept after every move.
  const placeKey = () => gameKey + 'miejsce';
  let placeWarned = false;
  function keepPlace() {
    if (engine.ended()) { storageRemove(placeKey()); return; } // the next visit starts anew
    const error = engine.call(M._vm_keep_place);
    if (error) { say(error); return; }
    try {
      keepSideFile(engine.text(Text.PlacePath), placeKey());
    } catch (e) {
      if (!placeWarned) say('Przeglądarka nie zapamięta miejsca w grze (pamięć strony wyłączona lub pełna).');
      placeWarned = true;
    }
  }
  function restorePlace() {
    const kept = keptUnder(placeKey(), 'miejsce', true);
    if (kept === null) return;
    restoreSideFile(engine.text(Text.PlacePath), kept);
    const error = engine.call(M._vm_restore_place);
    if (error) say(error);
  }

  function say(text) { status.textContent = text; }

  function cssColour(rgb) { return '#' + rgb.toString(16).padStart(6, '0'); }
  function applyScheme() {
    const root = document.documentElement.style;
    const bg = M._vm_background();
    const fg = M._vm_text_colour();
    root.setProperty('--bg', bg >= 0 ? cssColour(bg) : '#000000');
    root.setProperty('--fg', fg >= 0 ? cssColour(fg) : '#c0c0c0');
  }

