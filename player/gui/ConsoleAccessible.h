// The player's console as a screen reader meets it. The console is a grid the window paints; a
// reader of it line by line would hear the drawing of the header and twenty empty rows. Its
// accessible interface gives instead what the reader reads (TGlowna::readerText(): the paragraph
// text, the choices and the inventory), as a read-only, multi-line static text with the text
// interface, so Orca and other readers can read it whole, by line, by word or by character.
#pragma once

namespace velmora::player {

// Installs the factory that gives the window player's console ("Pole" in a TGlowna) its
// accessible interface. Done once, however often it is called.
void installConsoleAccessibility();

} // namespace velmora::player
