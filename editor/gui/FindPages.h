// The find and replace window (FindPanel.h) over the editor's window: a match opens in the page
// and field that hold it, through the unsaved-changes question, and a file rewritten by a
// replacement is read into the fields again.
#pragma once

class QString;

namespace velmora::gui {
class FindPanel;
class GameSession;
} // namespace velmora::gui

namespace velmora::editor {

class TGlowna;

// The find window of `window`, a hidden tool window of its own placed beside it; its keys (Ctrl+F,
// Ctrl+H, F3, Shift+F3) work in `window` too. It follows the open game of `session`.
velmora::gui::FindPanel* findOverPages(TGlowna& window, velmora::gui::GameSession& session);

} // namespace velmora::editor
