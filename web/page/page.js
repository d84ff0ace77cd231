// The web edition's page: draws the screen lines the player's engine produces and forwards the
// reader's keys, taps and menu commands to it. Every game text reaches the page through
// textContent or a link's href, never as markup.
(function () {
  'use strict';

  const COLUMNS = 74; // the window player's width
  const MIN_FONT = 14; // below this a phone reader would have to zoom: wrap instead
  const MAX_FONT = 18;
  const STORE = 'velmora:'; // prefix of the side files kept in the browser's storage
  const TOOL_MAIL = 'autor@velmora.pl';
  const TOOL_PAGE = 'https://velmora.pl/';
  const COLOUR_NAMES = {
    clBlack: 'czarny', clMaroon: 'kasztanowy', clGreen: 'zielony', clOlive: 'oliwkowy',
    clNavy: 'granatowy', clPurple: 'purpurowy', clTeal: 'morski', clGray: 'szary',
    clSilver: 'srebrny', clRed: 'czerwony', clLime: 'limonkowy', clYellow: 'żółty',
    clBlue: 'niebieski', clFuchsia: 'fuksja', clAqua: 'błękitny', clWhite: 'biały',
  };
  // Outcomes of a key (the session's order).
  const Outcome = { Nothing: 0, Typed: 1, Moved: 2, NoChoice: 3, Saved: 4, Loaded: 5, Ended: 6,
    Quit: 7, Failed: 8 };

  const $ = (id) => document.getElementById(id);
  const pole = $('Pole');
  const wpisz = $('Wpisz');
  const status = $('status');

  let M = null; // the engine module
  let player = null;
  let columns = COLUMNS;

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
  function storageGet(name) {
    try { return window.localStorage.getItem(STORE + name); } catch (e) { return null; }
  }
  // Throws when the browser keeps nothing (storage off or full).
  function storageSet(name, value) { window.localStorage.setItem(STORE + name, value); }
  function baseName(path) { return path.slice(path.lastIndexOf('/') + 1); }

  // Puts a kept side file into the engine's file system, or removes a stale one.
  function restoreSideFile(path) {
    const kept = storageGet(baseName(path));
    try { M.FS.unlink(path); } catch (e) { /* not there */ }
    if (kept !== null) M.FS.writeFile(path, textToBytes(kept));
  }
  function keepSideFile(path) {
    storageSet(baseName(path), bytesToText(M.FS.readFile(path)));
  }

  function say(text) { status.textContent = text; }

  function cssColour(rgb) { return '#' + rgb.toString(16).padStart(6, '0'); }
  function applyScheme() {
    const root = document.documentElement.style;
    const bg = player.background();
    const fg = player.textColour();
    root.setProperty('--bg', bg >= 0 ? cssColour(bg) : '#000000');
    root.setProperty('--fg', fg >= 0 ? cssColour(fg) : '#c0c0c0');
  }

  // --- the screen ---------------------------------------------------------------------------

  function draw() {
    const ended = player.ended();
    pole.hidden = ended;
    $('zakonczenie').hidden = !ended;
    $('wiersz').hidden = ended;
    if (ended) return;
    const lines = player.lines();
    const choices = player.choiceLines();
    const rows = [];
    const first = {};
    for (let i = 0; i < lines.length; ++i) {
      const row = document.createElement('div');
      row.className = 'row';
      row.textContent = lines[i];
      const k = choices[i];
      if (k) {
        row.classList.add('choice');
        row.dataset.choice = String(k);
        if (!first[k]) {
          first[k] = true;
          row.tabIndex = 0;
          row.setAttribute('role', 'button');
        }
      }
      rows.push(row);
    }
    pole.replaceChildren(...rows);
    wpisz.value = player.input();
  }

  function showError() {
    const error = player.error();
    if (error) say(error);
    return error;
  }

  // One key to the engine; the screen follows what it did.
  function press(ch) {
    const outcome = player.press(ch);
    if (outcome === Outcome.Failed) {
      showError();
      wpisz.value = player.input();
      return outcome;
    }
    draw();
    return outcome;
  }

  // A tap or click on a choice row: the digit and Enter, on an empty input line.
  function take(k) {
    if (player.ended()) return;
    say('');
    player.press(0);
    player.press(48 + k);
    press(13);
  }

  // --- width: 74 columns while they fit a readable font, else fewer, wrapped as the terminal
  // player wraps at a narrow width ---------------------------------------------------------------

  function charWidth(fontPx) {
    const probe = document.createElement('span');
    probe.textContent = '0123456789';
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px';
    pole.appendChild(probe);
    const w = probe.getBoundingClientRect().width / 10;
    probe.remove();
    return (w * fontPx) / 100;
  }
  function fit() {
    const frame = $('frame');
    const avail = Math.max(100, document.documentElement.clientWidth - 16 - 2 - 16);
    const per100 = charWidth(100);
    let font = Math.floor((avail / (COLUMNS * per100 / 100)) * 4) / 4;
    font = Math.min(MAX_FONT, Math.max(MIN_FONT, font));
    pole.style.fontSize = font + 'px';
    const wanted = Math.max(20, Math.min(COLUMNS, Math.floor(avail / (per100 * font / 100))));
    frame.style.width = Math.ceil(wanted * per100 * font / 100 + 18) + 'px';
    if (player && wanted !== columns) {
      columns = wanted;
      player.resize(columns);
      draw();
    }
    columns = wanted;
  }

  // --- input --------------------------------------------------------------------------------

  wpisz.addEventListener('keydown', (e) => {
    if (!player || e.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      say('');
      press(13);
    } else if (e.key === 'Delete') {
      e.preventDefault();
      press(0);
    } else if (e.key === 'Backspace') {
      e.preventDefault(); // the input line keeps its digit, as the player's does
    }
  });
  // Typed (or pasted) text goes to the engine only as the digits 1 to 4; the line then shows
  // what the engine holds.
  wpisz.addEventListener('input', (e) => {
    if (!player) return;
    const typed = e.data || '';
    for (const c of typed) if (c >= '1' && c <= '4') player.press(c.charCodeAt(0));
    wpisz.value = player.input();
  });
  pole.addEventListener('click', (e) => {
    const row = e.target.closest('.choice');
    if (row) take(Number(row.dataset.choice));
  });
  pole.addEventListener('keydown', (e) => {
    const row = e.target.closest('.choice');
    if (!row || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    take(Number(row.dataset.choice));
    wpisz.focus();
  });

  // --- menu ---------------------------------------------------------------------------------

  $('Zapisz1').addEventListener('click', () => {
    if (!player || player.ended()) return;
    if (press('s'.charCodeAt(0)) === Outcome.Failed) return;
    try {
      keepSideFile(player.savedGamePath());
      say('Gra zapisana.');
    } catch (e) {
      say('Przeglądarka nie pozwala zapisać gry (pamięć strony wyłączona lub pełna).');
    }
  });
  $('Wczytaj1').addEventListener('click', () => {
    if (!player || player.ended()) return;
    say('');
    restoreSideFile(player.savedGamePath());
    press('l'.charCodeAt(0));
  });
  $('odNowa').addEventListener('click', () => { start(); wpisz.focus(); });

  function buildPalette(container, name) {
    for (const [id, rgb, value] of M.WebPlayer.basicColours()) {
      const label = document.createElement('label');
      label.style.background = cssColour(rgb);
      label.title = COLOUR_NAMES[id] || id;
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = name;
      radio.value = String(value);
      radio.dataset.rgb = String(rgb);
      radio.setAttribute('aria-label', COLOUR_NAMES[id] || id);
      label.appendChild(radio);
      container.appendChild(label);
    }
  }
  function preset(container, rgb) {
    for (const radio of container.querySelectorAll('input'))
      radio.checked = Number(radio.dataset.rgb) === rgb;
  }
  function chosen(container) {
    const radio = container.querySelector('input:checked');
    return radio ? Number(radio.value) : null;
  }
  $('Kolory1').addEventListener('click', () => {
    if (!player) return;
    preset($('paletaTlo'), player.background());
    preset($('paletaCzcionka'), player.textColour());
    $('Kolory').showModal();
  });
  $('Kolory').addEventListener('close', () => {
    if ($('Kolory').returnValue !== 'ok') return;
    const bg = chosen($('paletaTlo'));
    const fg = chosen($('paletaCzcionka'));
    if (bg === null || fg === null) return;
    const error = player.setScheme(bg, fg);
    if (error) { say(error); return; }
    applyScheme();
    try { keepSideFile(M.WebPlayer.optionsPath()); } catch (e) {
      say('Przeglądarka nie zapamięta kolorów (pamięć strony wyłączona lub pełna).');
    }
  });

  // A link for an address that may be opened (http, https, mailto), else the plain caption.
  function setLink(holder, caption, address) {
    let href = null;
    try {
      const url = new URL(address);
      if (url.protocol === 'mailto:' && url.search) {
        // Headers that would have the mail program attach a file of the reader's are dropped.
        const kept = url.search.slice(1).split('&').filter((h) => {
          let name = h.split('=')[0];
          try { name = decodeURIComponent(name); } catch (e) { /* kept as written */ }
          name = name.trim().toLowerCase();
          return name !== 'attach' && name !== 'attachment';
        });
        url.search = kept.length ? '?' + kept.join('&') : '';
      }
      if (url.protocol === 'http:' || url.protocol === 'https:' || url.protocol === 'mailto:')
        href = url.href;
    } catch (e) { /* no address */ }
    let node;
    if (href) {
      node = document.createElement('a');
      node.href = href;
      node.rel = 'noopener noreferrer';
      node.target = '_blank';
      node.title = address;
    } else {
      node = document.createElement('span');
      node.className = 'nolink';
    }
    node.textContent = caption;
    holder.replaceChildren(node);
  }
  $('Informacje1').addEventListener('click', () => {
    if (!player) return;
    $('Copyrightsy').textContent = player.authorText();
    setLink($('Napisz1'), 'Napisz', 'mailto:' + player.authorMail());
    setLink($('Strona1'), 'Odwiedź stronę', player.authorPage());
    setLink($('Napisz2'), 'Napisz', 'mailto:' + TOOL_MAIL);
    setLink($('Strona2'), 'Odwiedź stronę', TOOL_PAGE);
    $('Info').showModal();
  });

  // --- start --------------------------------------------------------------------------------

  function start() {
    if (player) player.delete();
    say('');
    restoreSideFile(M.WebPlayer.optionsPath());
    player = new M.WebPlayer(columns);
    player.start();
    // A choice that leads to -2 loads the saved game too: it must be in place from the start.
    restoreSideFile(player.savedGamePath());
    applyScheme();
    const name = player.gameName();
    document.title = name;
    $('nazwa').textContent = name;
    draw();
    showError();
  }

  const encoded = $('velmora-game').textContent.replace(/\s+/g, '');
  const game = textToBytes(atob(encoded));
  VelmoraEngine().then((module) => {
    M = module;
    M.FS.mkdir('/game');
    M.FS.mkdir('/side');
    M.FS.writeFile('/game/game.pgt', game);
    buildPalette($('paletaTlo'), 'tlo');
    buildPalette($('paletaCzcionka'), 'czcionka');
    fit();
    start();
    window.addEventListener('resize', fit);
    document.body.dataset.ready = '1';
    if (window.matchMedia('(pointer: fine)').matches) wpisz.focus();
  }, () => {
    say('Ta przeglądarka nie uruchomi gry: brak obsługi WebAssembly.');
  });
})();
