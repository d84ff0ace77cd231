/*
 * Plays a session without a screen: ScriptKeys reads keys one character at a time from a stream,
 * and playScript presses each on the session and writes a transcript of headings, chosen by
 * describe, with the screen after those keys that change the paragraph. Session errors are written
 * as "! " lines and make the result 1; a character that is no key stops the script with a
 * ScriptError, reported on the error stream with result 2.
 */
#include "Script.h"

#include <istream>
#include <ostream>

namespace velmora::term {

// Loops past characters that are only separators and returns the first key, or nothing at the end
// of the stream.
std::optional<Key> ScriptKeys::next() {
    for (;;) {
        const int ch = m_in.get();
        if (ch == std::char_traits<char>::eof())
            return std::nullopt;
        // m_position counts characters read, starting at 1: a backslash read as the third
        // character is reported as character 3.
        ++m_position;
        if (ch == '\\') {
            // A backslash followed by "n" is Enter and counts as two characters; a backslash
            // followed by anything else is an error.
            if (m_in.peek() == 'n') {
                m_in.get();
                ++m_position;
                return Key{Command::Enter};
            }
            throw ScriptError("nieznany klawisz „\\” na znaku " + std::to_string(m_position) +
                              " (Enter to znak nowego wiersza albo \\n)");
        }
        // A character keyForChar maps to a command is returned before the separator test below.
        const Key key = keyForChar(ch);
        if (key.command != Command::None)
            return key;
        // Blanks, tabs, commas and digits that reach this point are skipped.
        if (ch == ' ' || ch == '\t' || ch == ',' || (ch >= '0' && ch <= '9'))
            continue;
        // Printable ASCII is quoted in the message, any other byte shown by its number, e.g.
        // "(bajt 200)".
        const std::string shown = ch > ' ' && ch < 0x7F
                                      ? "„" + std::string(1, static_cast<char>(ch)) + "”"
                                      : "(bajt " + std::to_string(ch) + ")";
        throw ScriptError("nieznany klawisz " + shown + " na znaku " + std::to_string(m_position));
    }
}

void printScreen(const Screen& screen, std::ostream& out, const Encoder& encode) {
    // Each display line is prefixed with '|' so blank and leading-space lines stay visible in the
    // transcript.
    for (const auto& line : screen.displayLines())
        out << '|' << encode(line) << '\n';
}

namespace {

std::string paragraph(const Session& session) {
    return "paragraph " + std::to_string(session.engine().CurrentParagraph);
}

// The heading of one command and whether the screen follows it.
std::pair<std::string, bool> describe(const Key& key, char typed, Outcome outcome,
                                      const Session& session) {
    // typed is the first character of the input line before the key was pressed, used to name the
    // choice in the heading.
    const std::string digit(1, typed);
    switch (key.command) {
    case Command::Enter:
        switch (outcome) {
        case Outcome::Nothing:
            return {"Enter: the input line is empty", false};
        case Outcome::NoChoice:
            return {digit + " Enter: no choice " + digit + ", nothing loaded", false};
        case Outcome::Ended:
            return {digit + " Enter: the game ends", false};
        case Outcome::Failed:
            return {digit + " Enter: failed", false};
        default:
            // Any other outcome moved to a paragraph, so the heading names it and the screen
            // follows.
            return {digit + " Enter: " + paragraph(session), true};
        }
    case Command::Save:
        if (outcome == Outcome::Failed)
            return {"save: failed", false};
        // Saving leaves the screen as it was, so none is printed.
        return {"save: " + paragraph(session) + " saved to " + session.savedGamePath(), false};
    case Command::Load:
        if (outcome == Outcome::Ended)
            return {"load: the game ends", false};
        if (outcome == Outcome::Failed)
            return {"load: failed", false};
        return {"load: " + paragraph(session), true};
    case Command::Undo:
        if (outcome == Outcome::NoUndo)
            return {"undo: no move to take back", false};
        if (outcome == Outcome::Failed)
            return {"undo: failed", false};
        return {"undo: " + paragraph(session), true};
    case Command::Quit:
        return {"quit", false};
    default:
        // An empty heading makes playScript print nothing for this key.
        return {"", false};
    }
}

} // namespace

int playScript(Session& session, std::istream& keys, std::ostream& out, std::ostream& err,
               const Encoder& encode) {
    // Stays 0 unless an error is shown after some key, then 1; a ScriptError returns 2 instead.
    int status = 0;
    auto showError = [&] {
        if (session.error().empty())
            return;
        out << "! " << encode(session.error()) << '\n';
        status = 1;
    };
    // The opening screen is printed before any key is read.
    out << "=== start: " << paragraph(session) << " ===\n";
    printScreen(session.screen(), out, encode);
    showError();
    out.flush();

    ScriptKeys reader(keys);
    try {
        while (!session.finished()) {
            const auto key = reader.next();
            // The end of the keys stops the play even when the game has not finished.
            if (!key)
                break;
            // Taken before press, which may change the input line; ' ' when the line is empty.
            const char typed = session.input().empty() ? ' ' : session.input()[0];
            const Outcome outcome = session.press(*key);
            const auto [heading, withScreen] = describe(*key, typed, outcome, session);
            if (heading.empty())
                continue;
            out << "=== " << heading << " ===\n";
            if (withScreen)
                printScreen(session.screen(), out, encode);
            showError();
            out.flush();
        }
    } catch (const ScriptError& e) {
        // The transcript is flushed before the error so both streams show it in order.
        out.flush();
        err << "velmora play: " << e.what() << '\n';
        return 2;
    }
    return status;
}

} // namespace velmora::term
