// The web edition's page: shows the screen the player's engine produces and forwards the reader's
// keys, taps and menu commands to it. Every game text reaches the page through textContent or a
// link's href, never as markup.
//
// Two layouts of the same screen model: where the engine's columns fit at a readable size and the
// reader points with a mouse, its display lines as the window player's grid; on a narrower screen
// or under a finger (a phone turned sideways, a tablet) a reading layout, in which the header and
// the logo are drawings scaled to the width, the paragraph's whole text flows in wrapped lines
// (none of it under the choices, which the grid's fixed rows may cover), the choices are large
// buttons and the inventory follows.
(function () {
  'use strict';

  const MIN_FONT = 14; // the smallest text a phone reader reads without zooming
  const MAX_FONT = 18;
  const MIN_DRAWING_FONT = 8; // a header or logo drawing below this scrolls sideways instead
  const STORE = 'velmora:'; // prefix of everything kept in the browser's storage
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
    Quit: 7, Failed: 8, Undone: 9, NoUndo: 10 };
  // What vm_text gives (the engine's order).
  const Text = { GameName: 0, AuthorText: 1, AuthorMail: 2, AuthorPage: 3, Input: 4, Error: 5,
    SavedGamePath: 6, OptionsPath: 7, Announcement: 8, Identity: 9, PlacePath: 10, Lines: 11,
    Kinds: 12, Reading: 13, Sketch: 14 };

  const $ = (id) => document.getElementById(id);
  const pole = $('Pole');
  const wpisz = $('Wpisz');
  const status = $('status');
  const announce = $('ogloszenie');

  let M = null; // the engine module
  let layout = 'grid';
  let gameKey = STORE; // STORE, the game's identity, "@", the page's address (hashed) and ":"
  let editionKey = STORE; // STORE, the game's identity and ":", as pages of earlier editions kept it
  let lastPointer = 'mouse';
  let started = false; // the first start() has drawn

  const utf8 = new TextDecoder();
  const engine = {
    // A text of the engine, decoded straight from its memory by its known length.
    text: (which) => {
      const at = M._vm_text(which);
      return utf8.decode(M.HEAPU8.subarray(at, at + M._vm_text_size()));
    },
    press: (ch) => M._vm_press(ch),
    ended: () => M._vm_ended() !== 0,
    input: () => engine.text(Text.Input),
    error: () => engine.text(Text.Error),
    call: (f, ...a) => M.UTF8ToString(f(...a)), // an export that returns an error text
  };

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

  // --- the screen ---------------------------------------------------------------------------

  // For every display line, whether it continues the hard line of the one above (the "+" of
  // the engine's marks).
  let joined = [];

  function choiceAttributes(node, k, focusable) {
    node.classList.add('choice');
    node.dataset.choice = String(k);
    if (focusable) {
      node.tabIndex = 0;
      node.setAttribute('role', 'button');
    }
  }

  // A very long paragraph (a megabyte of text) would have the browser make and lay out all of
  // it on every move. Display lines of the same kind go into blocks of up to CHUNK lines, each
  // one text (white-space: pre, a line per display line, so a block of n lines is exactly n rows
  // high), and when there are more than CHUNK lines the browser lays out only the blocks on
  // screen (content-visibility): a skipped block takes exactly the room of its lines, so nothing
  // shifts or overlaps. A header's or logo's line stays a row of its own.
  const CHUNK = 100;

  // The window player's grid: a row per display line, or a block of rows.
  function drawGrid(lines, kinds) {
    const nodes = [];
    const first = {};
    const skippable = lines.length > CHUNK;
    const add = (from, to, k) => {
      const node = document.createElement('div');
      if (to - from === 1) {
        node.className = 'row';
        node.textContent = lines.line(from);
      } else {
        node.className = skippable ? 'rows chunk' : 'rows';
        node.textContent = lines.span(from, to, '\n');
        if (skippable) node.style.containIntrinsicSize = `auto ${(to - from) * 1.25}em`;
      }
      if (k >= '1' && k <= '4') {
        choiceAttributes(node, k, !first[k]);
        first[k] = true;
      }
      nodes.push(node);
    };
    let i = 0;
    while (i < lines.length) {
      const k = kinds[i];
      let j = i + 1;
      if (k !== 'p') while (j < lines.length && j < i + CHUNK && kinds[j] === k) ++j;
      // A block's text ends at its last line: a final line feed shows no empty row after it,
      // so empty lines at a block's end are rows of their own.
      let end = j;
      while (end > i + 1 && lines.empty(end - 1)) --end;
      add(i, end, k);
      for (let e = end; e < j; ++e) add(e, e + 1, k);
      i = j;
    }
    return nodes;
  }

  // A header or logo: its lines kept as drawn, the blanks every line starts with and those at
  // their ends left out, scaled down to the width; below a readable size it scrolls sideways.
  function drawing(lines, width) {
    let indent = Infinity;
    for (const l of lines) if (l.trim()) indent = Math.min(indent, l.length - l.trimStart().length);
    if (indent === Infinity) indent = 0;
    const shown = lines.map((l) => l.slice(indent).trimEnd());
    const widest = Math.max(1, ...shown.map((l) => l.length));
    const block = document.createElement('div');
    block.className = 'drawing';
    let font = Math.min(MAX_FONT, Math.floor((width / (widest * charWidth(1))) * 4) / 4);
    if (font < MIN_DRAWING_FONT) {
      font = MIN_DRAWING_FONT;
      block.classList.add('scroll');
      block.tabIndex = 0; // a sideways scroller is reached by keys too
      block.setAttribute('role', 'group');
      block.setAttribute('aria-label', 'Rysunek (przewijany w bok)');
    }
    block.style.fontSize = font + 'px';
    for (const l of shown) {
      const line = document.createElement('div');
      line.className = 'line';
      line.textContent = l;
      block.appendChild(line);
    }
    return block;
  }

  // The reading layout: the display lines of one hard line of the same kind joined into one
  // block, whose text the browser wraps. On a paragraph's screen the text and the rows below it
  // come from `reading` (the engine's whole text, choices and inventory, "K\t" before each), not
  // from the grid's rows, which cover the end of a text longer than the rows above the choices.
  function drawReading(lines, kinds, reading) {
    if (reading.startsWith('t\t')) {
      const blocks = [];
      for (let i = 0; i < lines.length && kinds[i] === 'p';) {
        let j = i + 1;
        while (j < lines.length && kinds[j] === 'p') ++j;
        blocks.push(drawing(Array.from({ length: j - i }, (_, k) => lines.line(i + k)), pole.clientWidth - 2 * 8));
        i = j;
      }
      const rows = reading.split('\n');
      const text = rows[0].slice(2);
      if (text.trim()) {
        const block = document.createElement('div');
        block.className = 'text';
        const pieces = textPieces(text);
        if (pieces.length > CHUNK) block.append(...parts(pieces, 0, pieces.length, pole.clientWidth - 2 * 8));
        else block.textContent = text;
        blocks.push(block);
      }
      for (const row of rows.slice(1)) {
        if (!row) continue;
        const block = document.createElement('div');
        block.textContent = row.slice(2);
        if (row[0] >= '1' && row[0] <= '4') choiceAttributes(block, row[0], true);
        else block.className = 'inventory';
        blocks.push(block);
      }
      return blocks;
    }
    const width = pole.clientWidth - 2 * 8;
    const blocks = [];
    let gap = false;
    let i = 0;
    while (i < lines.length) {
      const kind = kinds[i];
      let j = i + 1;
      if (kind === 'p') {
        while (j < lines.length && kinds[j] === 'p') ++j;
        blocks.push(drawing(Array.from({ length: j - i }, (_, k) => lines.line(i + k)), width));
        gap = false;
        i = j;
        continue;
      }
      // A display line continues the one above when the one above ends inside a word or at
      // the blank the wrap left: joining them gives the hard line back.
      while (j < lines.length && kinds[j] === kind && joined[j]) ++j;
      const long = j - i > CHUNK;
      const text = long ? null : lines.span(i, j, '');
      const start = i;
      i = j;
      if (!long && kind === '.' && !text.trim()) {
        if (!gap && blocks.length) blocks.push(Object.assign(document.createElement('div'), { className: 'gap' }));
        gap = true;
        continue;
      }
      gap = false;
      const block = document.createElement('div');
      if (long) block.append(...parts(lines, start, j, width));
      else block.textContent = text;
      if (kind >= '1' && kind <= '4') choiceAttributes(block, kind, true);
      else block.className = kind === 'e' ? 'inventory' : 'text';
      blocks.push(block);
    }
    return blocks;
  }

  // A block of more than CHUNK display lines in the reading layout: in parts of about CHUNK
  // lines whose layout the browser skips while they are off screen (content-visibility). A part
  // ends where a sentence ends, else at the blank of a wrap, never inside a word; its height
  // before it is first laid out is an estimate, its real height once it has been shown
  // (contain-intrinsic-size: auto): the parts below move when it is laid out, nothing overlaps.
  const SENTENCE_END = /[.!?…:;]["'”»)]*\s$/;
  function parts(lines, from, to, width) {
    const font = parseFloat(getComputedStyle(pole).fontSize) || 18;
    const perLine = Math.max(1, width / (0.5 * font)); // letters of a proportional font
    const nodes = [];
    const part = (a, b) => {
      const node = document.createElement('div');
      node.className = 'part';
      const text = lines.span(a, b, '');
      node.textContent = text;
      const estimate = Math.ceil(text.length / perLine) * 1.45 * font;
      node.style.containIntrinsicSize = `auto ${Math.round(estimate)}px`;
      nodes.push(node);
    };
    while (to - from > CHUNK) {
      let cut = 0;
      for (let c = from + CHUNK; c > from + CHUNK / 2 && !cut; --c)
        if (SENTENCE_END.test(lines.line(c - 1))) cut = c;
      for (let c = from + CHUNK; c < to && !cut; ++c)
        if (/\s$/.test(lines.line(c - 1))) cut = c;
      if (!cut) break;
      part(from, cut);
      from = cut;
    }
    part(from, to);
    return nodes;
  }

  // A text cut into pieces of about a display line each, after a blank where there is one, in
  // the form of displayLines() that parts() splits.
  function textPieces(text) {
    const columns = M._vm_columns();
    const starts = [0];
    for (let at = 0; text.length - at > columns;) {
      const blank = text.lastIndexOf(' ', at + columns);
      at = blank > at ? blank + 1 : at + columns;
      starts.push(at);
    }
    starts.push(text.length);
    return {
      length: starts.length - 1,
      line: (i) => text.slice(starts[i], starts[i + 1]),
      span: (a, b) => text.slice(starts[a], starts[b]),
    };
  }

  // The display lines of the engine's text, each ended by "\n", read in place (a megabyte of
  // text is not split into lines and joined again): line i runs from starts[i] to
  // starts[i + 1] - 1.
  function displayLines(text) {
    const starts = [0];
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) starts.push(at + 1);
    return {
      length: starts.length - 1,
      line: (i) => text.slice(starts[i], starts[i + 1] - 1),
      empty: (i) => starts[i + 1] - starts[i] === 1,
      // Lines a to b - 1, one a line (with "\n") or joined into the text they wrap (with '').
      span: (a, b, between) => {
        const lines = text.slice(starts[a], starts[b] - 1);
        return between === '\n' ? lines : lines.replaceAll('\n', between);
      },
    };
  }

  // What the screen shows now: the engine's display lines and marks in the layout they were
  // drawn for. A move to the same screen (a choice back to the same paragraph) leaves it be.
  let shown = null;

  // Draws the engine's screen, unless it is the one shown; `again` draws it anyway (the width
  // changed).
  function draw(announceMove, again = false) {
    const ended = engine.ended();
    pole.hidden = ended;
    $('zakonczenie').hidden = !ended;
    $('wiersz').hidden = ended;
    $('Zapisz1').disabled = ended;
    $('Cofnij1').disabled = ended || !M._vm_can_undo();
    if (ended) {
      if (announceMove) {
        announce.textContent = '';
        announce.textContent = $('koniec').textContent;
      }
      return;
    }
    const text = engine.text(Text.Lines);
    const marks = engine.text(Text.Kinds);
    if (again || !shown || shown.text !== text || shown.marks !== marks || shown.layout !== layout) {
      shown = { text, marks, layout };
      const lines = displayLines(text);
      const kinds = [];
      joined = [];
      for (let i = 0, at = 0; i < lines.length; ++i) {
        joined.push(marks[at] === '+');
        if (marks[at] === '+') ++at;
        kinds.push(marks[at++]);
      }
      if (pole.dataset.layout !== layout) pole.dataset.layout = layout;
      pole.replaceChildren(...(layout === 'grid' ? drawGrid(lines, kinds)
        : drawReading(lines, kinds, engine.text(Text.Reading))));
    }
    wpisz.value = engine.input();
    if (announceMove) {
      announce.textContent = '';
      announce.textContent = engine.text(Text.Announcement);
    }
  }

  function showError() {
    const error = engine.error();
    if (error) say(error);
    return error;
  }

  // Keyboard input goes to the choice line: the input itself after a mouse or a key, the screen
  // after a tap (so no on-screen keyboard opens over the text); the page's keys reach the line
  // from anywhere outside a control. The closing screen's own button takes it there.
  function focusLine() {
    if (engine.ended()) { $('odNowa').focus(); return; }
    if (lastPointer === 'touch') pole.focus({ preventScroll: true });
    else wpisz.focus({ preventScroll: true });
  }

  // After a move the place is kept, and the reader starts at the top of the new screen.
  function afterMove() {
    keepPlace();
    if (engine.ended()) $('odNowa').focus();
    if (layout === 'reading') $('frame').scrollIntoView({ block: 'start' });
  }

  // One key to the engine; the screen follows what it did.
  function press(ch) {
    const outcome = engine.press(ch);
    if (outcome === Outcome.Failed) {
      showError();
      wpisz.value = engine.input();
      return outcome;
    }
    if (outcome === Outcome.Moved || outcome === Outcome.Loaded || outcome === Outcome.Ended ||
        outcome === Outcome.Undone) {
      draw(true);
      afterMove(outcome);
    } else {
      wpisz.value = engine.input();
    }
    return outcome;
  }

  // A tap or click on a choice: the digit and Enter, on an empty input line.
  function take(k) {
    if (engine.ended()) return;
    say('');
    engine.press(0);
    engine.press(48 + k);
    press(13);
    focusLine();
  }

  // --- layout: the grid while the engine's columns fit at a readable size, else reading ----

  let per100 = 0;
  function charWidth(fontPx) {
    if (!per100) {
      const probe = document.createElement('span');
      probe.textContent = '0123456789';
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px;' +
        'font-family:var(--mono)';
      document.body.appendChild(probe);
      per100 = probe.getBoundingClientRect().width / 10;
      probe.remove();
    }
    return (per100 * fontPx) / 100;
  }
  // A finger for a pointer (a phone, turned either way, or a tablet): the grid's rows are too
  // small to tap.
  const coarse = window.matchMedia('(pointer: coarse)');
  function fit() {
    const columns = M._vm_columns();
    const avail = document.documentElement.clientWidth - 16 - 2 - 16;
    const font = Math.min(MAX_FONT, Math.floor((avail / (columns * charWidth(1))) * 4) / 4);
    const wanted = font >= MIN_FONT && !coarse.matches ? 'grid' : 'reading';
    document.body.dataset.layout = wanted;
    if (wanted === 'grid') {
      pole.style.fontSize = font + 'px';
      $('frame').style.width = Math.ceil(columns * charWidth(font) + 18) + 'px';
    } else {
      pole.style.fontSize = '';
      $('frame').style.width = '';
    }
    // The reading layout's drawings scale with the width: drawn again at every change.
    const changed = wanted !== layout || wanted === 'reading';
    layout = wanted;
    if (changed && started) draw(false, true);
  }

  // --- input --------------------------------------------------------------------------------

  function isControl(node) {
    return node instanceof Element &&
      node.closest('input, button, a, select, textarea, dialog, [role="button"], .scroll') !== null;
  }
  // Keys of the choice line typed on the input line or anywhere outside a control.
  function lineKey(e) {
    if (e.key === 'Enter') { say(''); press(13); return true; }
    if (e.key === 'Delete') { press(0); return true; }
    if (e.key === 'Backspace') return true; // the input line keeps its digit, as the player's does
    if (e.target !== wpisz && e.key.length === 1 && e.key >= '1' && e.key <= '4') {
      press(e.key.charCodeAt(0));
      return true;
    }
    return false;
  }
  // The window player's shortcuts, where the browser lets a page have them.
  const shortcuts = { z: 'Zapisz1', w: 'Wczytaj1', k: 'Kolory1', i: 'Informacje1',
    backspace: 'Cofnij1' };
  document.addEventListener('keydown', (e) => {
    if (!M || e.isComposing || document.querySelector('dialog[open]')) return;
    if (e.ctrlKey && !e.altKey && !e.shiftKey && !e.metaKey) {
      const button = shortcuts[e.key.toLowerCase()];
      if (button) {
        e.preventDefault();
        $(button).click();
      }
      return;
    }
    if (e.altKey || e.ctrlKey || e.metaKey || engine.ended()) return;
    if (e.target === wpisz || !isControl(e.target)) {
      if (lineKey(e)) {
        e.preventDefault();
        if (e.target !== wpisz && lastPointer !== 'touch') wpisz.focus({ preventScroll: true });
      }
    }
  });
  // Typed (or pasted) text goes to the engine only as the digits 1 to 4; the line then shows
  // what the engine holds.
  wpisz.addEventListener('input', (e) => {
    if (!M) return;
    const typed = e.data || '';
    for (const c of typed) if (c >= '1' && c <= '4') engine.press(c.charCodeAt(0));
    wpisz.value = engine.input();
  });
  document.addEventListener('pointerdown', (e) => { lastPointer = e.pointerType || 'mouse'; }, true);
  document.addEventListener('keydown', () => { lastPointer = 'key'; }, true);
  pole.addEventListener('click', (e) => {
    const row = e.target.closest('.choice');
    if (row) take(Number(row.dataset.choice));
  });
  pole.addEventListener('keydown', (e) => {
    const row = e.target.closest('.choice');
    if (!row || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    e.stopPropagation();
    take(Number(row.dataset.choice));
  });

  // --- menu ---------------------------------------------------------------------------------

  $('Zapisz1').addEventListener('click', () => {
    if (!M || engine.ended()) return;
    if (press('s'.charCodeAt(0)) !== Outcome.Failed) {
      try {
        keepSideFile(engine.text(Text.SavedGamePath));
        say('Gra zapisana.');
      } catch (e) {
        say('Przeglądarka nie pozwala zapisać gry (pamięć strony wyłączona lub pełna).');
      }
    }
    focusLine();
  });
  $('Wczytaj1').addEventListener('click', () => {
    if (!M) return;
    say('');
    if (engine.ended()) start(false); // after the end the saved game is loaded into a new game
    restoreSavedGame();
    press('l'.charCodeAt(0));
    focusLine();
  });
  // Takes back the last move (the engine's "c").
  $('Cofnij1').addEventListener('click', () => {
    if (!M || engine.ended()) return;
    say('');
    press('c'.charCodeAt(0));
    focusLine();
  });
  $('odNowa').addEventListener('click', () => { start(false); focusLine(); });
  // A dialog's answer is read from returnValue, which Escape leaves as it was: emptied first.
  function ask(dialog) {
    dialog.returnValue = '';
    dialog.showModal();
  }
  $('OdNowa1').addEventListener('click', () => { if (M) ask($('Restart')); });
  $('Restart').addEventListener('close', () => {
    if ($('Restart').returnValue === 'yes') {
      storageRemove(placeKey());
      start(false);
    }
    focusLine();
  });

  function buildPalette(container, name) {
    for (let i = 0; i < M._vm_basic_colours(); ++i) {
      const id = engine.call(M._vm_basic_colour_name, i);
      const rgb = M._vm_basic_colour_rgb(i);
      const label = document.createElement('label');
      label.style.background = cssColour(rgb);
      label.title = COLOUR_NAMES[id] || id;
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = name;
      radio.value = String(M._vm_basic_colour_value(i));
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
    if (!M) return;
    preset($('paletaTlo'), M._vm_background());
    preset($('paletaCzcionka'), M._vm_text_colour());
    ask($('Kolory'));
  });
  $('Kolory').addEventListener('close', () => {
    focusLine();
    const answer = $('Kolory').returnValue;
    if (answer !== 'ok' && answer !== 'kontrast') return;
    const bg = chosen($('paletaTlo'));
    const fg = chosen($('paletaCzcionka'));
    if (answer === 'ok' && (bg === null || fg === null)) return;
    const error = answer === 'kontrast' ? engine.call(M._vm_high_contrast)
      : engine.call(M._vm_set_scheme, bg, fg);
    if (error) { say(error); return; }
    applyScheme();
    try { keepSideFile(engine.text(Text.OptionsPath)); } catch (e) {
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
    if (!M) return;
    $('Copyrightsy').textContent = engine.text(Text.AuthorText);
    // No address, or the player's "Brak" for a game without one: no "Napisz" link. An e-mail
    // address always holds an "@".
    const mail = engine.text(Text.AuthorMail).trim();
    setLink($('Napisz1'), 'Napisz', mail.includes('@') ? 'mailto:' + mail : '');
    setLink($('Strona1'), 'Odwiedź stronę', engine.text(Text.AuthorPage));
    setLink($('Napisz2'), 'Napisz', 'mailto:' + TOOL_MAIL);
    setLink($('Strona2'), 'Odwiedź stronę', TOOL_PAGE);
    ask($('Info'));
  });
  $('Info').addEventListener('close', focusLine);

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
