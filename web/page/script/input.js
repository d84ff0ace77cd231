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

