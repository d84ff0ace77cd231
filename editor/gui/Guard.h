// The editor's handlers meet errors here: a handler's body runs inside guarded(), and an error it
// raises ends the body there and is shown in a message box with the error icon. No exception ever
// leaves an event handler. The guard and its text are the ones both programs share (ErrorGuard.h).
#pragma once

#include <functional>

class EditorDialogs;
class QWidget;

namespace velmora::gui {

// The caption of the editor's error box.
inline constexpr const char* kErrorCaption = "VelmoraZadev";

// Runs `body`; an error it throws (the store's WriteError and StructureError among them) is shown
// through dialogs.error() with its error-box text. Returns whether the body ran to its end.
bool guarded(QWidget* parent, EditorDialogs& dialogs, const std::function<void()>& body) noexcept;

} // namespace velmora::gui
