// The one guard between the windows' handlers and Qt, for both programs: a handler's body runs
// inside it, and an error the body raises ends the body there and is shown instead of leaving
// the event handler. Each program hands in how it shows an error (its dialogs, its caption) and
// keeps a wrapper of the same shape: guarded(parent, dialogs, body).
#pragma once

#include <QString>

#include <functional>
#include <string_view>

namespace velmora::gui {

// The error-box text of a message (UTF-8): "." appended when its last character sorts after ".".
// The rule itself is ErrorText.h's, which the terminal player uses too.
QString errorBoxText(const QString& message);

// Runs `body`. When it throws, `show` gets the error-box text of what it threw (a std::exception's
// message, else "Nieznany błąd."); what the body did before stays done. An exception from `show`
// itself is swallowed: nothing leaves the guard. Returns whether the body ran to its end.
bool guarded(const std::function<void(const QString& text)>& show,
             const std::function<void()>& body) noexcept;

} // namespace velmora::gui
