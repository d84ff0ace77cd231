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

