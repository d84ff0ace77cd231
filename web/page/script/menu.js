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

