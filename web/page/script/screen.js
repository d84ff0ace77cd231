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

