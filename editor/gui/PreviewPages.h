// The preview window (PreviewWindow.h) over the editor's window: it reads the header of
// "Ustawienia gry" and the paragraph of "Paragrafy" as they stand, unsaved edits included, shares
// the paragraph text box's document, and is drawn again when a field it shows changes or another
// paragraph is shown.
#pragma once

namespace velmora::gui {
class GameSession;
class PreviewWindow;
} // namespace velmora::gui

namespace velmora::editor {

class TGlowna;

// The preview of `window`, hidden, a child of it.
velmora::gui::PreviewWindow* previewOverPages(TGlowna& window, velmora::gui::GameSession& session);

} // namespace velmora::editor
