// The text an error is shown with, the same in the player's error box, the editor's message box
// and the terminal player's status line.
//
// The system's errors carry their message in UTF-8 (paths as the platform gives them, game text
// converted). The shown text is that message with a "." appended when its last character sorts
// after "." ("x" gets one; "done." and "ends!" do not; an empty message stays empty). Comparing the
// last byte is enough: a UTF-8 character of more than one byte ends in a byte above ".".
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// What an error without a message of its own (not a std::exception) is shown as, before the rule
// (UTF-8).
inline constexpr std::string_view kUnknownError = "Nieznany błąd";

// `message` as shown: "." appended when its last character sorts after ".".
std::string errorBoxText(std::string message);

// The shown text of the exception being handled: its what() for a std::exception, else
// kUnknownError, both after the rule. Call only inside a catch block.
std::string currentErrorText();

} // namespace velmora
