// The one guard between the player's handlers and Qt: a handler's body runs inside it, and an
// error the system raises is shown in the error box instead of leaving the event handler.
#pragma once

#include <QString>

#include <functional>

class PlayerDialogs;
class QWidget;

// The application title, the caption of the player's error box.
inline constexpr const char* kApplicationTitle = "VelmoraPlayer";

// The text of the error box for a message: "." appended when the last character sorts after
// "." (so "x" gets one and "done." or "ends!" does not).
QString errorBoxText(const QString& message);

// Runs `handler`. An exception it throws ends the handler at that point; its message goes to the
// error box (error icon, OK, caption "VelmoraPlayer") through `dialogs`, and the program goes
// on. What the handler did before the error stays done.
void guarded(PlayerDialogs& dialogs, QWidget* parent, const std::function<void()>& handler);
