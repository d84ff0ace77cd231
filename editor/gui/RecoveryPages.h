// The crash recovery of the editor's window (RecoveryManager.h) over its three pages of fields,
// its unsaved-changes guard and its open game: what is kept is what the modified pages hold, and
// what is offered back goes into those pages as typed, unsaved.
#pragma once

namespace velmora::gui {
class GameSession;
class RecoveryManager;
} // namespace velmora::gui

namespace velmora::editor {

class TGlowna;

// Makes the recovery of `window`'s pages, asking through the window's dialogs: a copy is written
// a few seconds after the last change of any field and whenever the open game changes. The
// manager is a child of `window`.
velmora::gui::RecoveryManager* recoverPages(TGlowna& window, velmora::gui::GameSession& session);

} // namespace velmora::editor
