// The player's handlers meet errors here: a handler's body runs inside guarded(), and an error the
// system raises is shown in the error box instead of leaving the event handler. The guard and its
// text are the ones both programs share (ErrorGuard.h).
#pragma once

#include <functional>

class PlayerDialogs;
class QWidget;

// The application title, the caption of the player's error box.
inline constexpr const char* kApplicationTitle = "VelmoraPlayer";

// Runs `handler`. An exception it throws ends the handler at that point; its error-box text goes
// to the error box (error icon, OK, caption "VelmoraPlayer") through `dialogs`, and the program
// goes on. What the handler did before the error stays done. Returns whether the handler ran to
// its end.
bool guarded(QWidget* parent, PlayerDialogs& dialogs,
             const std::function<void()>& handler) noexcept;
