#include "Session.h"

#include "Cp1250.h"
#include "ErrorText.h"
#include "InputLine.h"
#include "SavedGame.h"

#include <exception>

namespace velmora::term {

Key keyForChar(int ch) {
    switch (ch) {
    case '\n':
    case '\r':
        return {Command::Enter};
    case 's':
    case 'S':
    case 'z':
    case 'Z':
        return {Command::Save};
    case 'l':
    case 'L':
    case 'w':
    case 'W':
        return {Command::Load};
    case 'c':
    case 'C':
    case 'u':
    case 'U':
        return {Command::Undo};
    case 'q':
    case 'Q':
    case 27:
        return {Command::Quit};
    default:
        if (ch >= 0 && ch < 128 && input::takes(static_cast<char>(ch)))
            return {Command::Digit, static_cast<char>(ch)};
        return {};
    }
}

namespace {

// The error being handled, as the error box words it, in the frame's Windows-1250. The message is
// UTF-8 (a path, game text converted); a character Windows-1250 cannot hold shows as "?".
std::string shownError() {
    return cp1250::fromUtf8Lossy(currentErrorText());
}

} // namespace

Session::Session(std::string gamePath, std::string sideFolder, int columns)
    : m_gameFile(std::move(gamePath)), m_engine(m_gameFile, columns),
      m_sideFolder(std::move(sideFolder)) {
    m_engine.onEnd = [this] { m_ended = true; };
    m_engine.onLoad = [this] { saved::load(m_engine, m_sideFolder); };
}

// Runs `action`; an error of the system's own becomes error() and play goes on, as the window's
// one guard at its edge does.
template <class F> Outcome Session::guarded(Outcome success, F&& action) {
    try {
        action();
    } catch (...) {
        m_error = shownError();
        return Outcome::Failed;
    }
    return m_ended ? Outcome::Ended : success;
}

void Session::start() {
    m_error.clear();
    try {
        m_scheme = colours::readScheme(colours::optionsPath(m_sideFolder));
    } catch (...) {
        // The start screen still comes, in the default colours.
        m_scheme = colours::Scheme{};
        m_error = shownError();
    }
    const std::string schemeError = m_error;
    m_error.clear();
    guarded(Outcome::Moved, [this] {
        m_engine.readTitleBlock();
        m_engine.LadujParagraf(0);
    });
    m_started = true;
    if (m_error.empty())
        m_error = schemeError;
}

Outcome Session::press(const Key& key) {
    if (finished())
        return Outcome::Nothing;
    // Any key dismisses the error shown, as OK closes the window's error box.
    m_error.clear();
    switch (key.command) {
    case Command::None:
        return Outcome::Nothing;
    case Command::Digit:
        // The line holds one character: a digit typed while it is full is not added.
        if (!m_input.empty())
            return Outcome::Nothing;
        m_input.assign(1, key.digit);
        return Outcome::Typed;
    case Command::Erase:
        if (m_input.empty())
            return Outcome::Nothing;
        m_input.clear();
        return Outcome::Typed;
    case Command::Enter:
        return keepPlace(enter());
    case Command::Save:
        return guarded(Outcome::Saved, [this] { saved::save(m_engine, m_sideFolder); });
    case Command::Load:
        return keepPlace(guarded(Outcome::Loaded, [this] { saved::load(m_engine, m_sideFolder); }));
    case Command::Undo: {
        bool undone = false;
        const Outcome outcome = guarded(Outcome::Undone, [&] { undone = m_engine.undo(); });
        if (outcome == Outcome::Undone && !undone)
            return Outcome::NoUndo;
        // The line is emptied, as after any move.
        if (outcome == Outcome::Undone)
            m_input.clear();
        return keepPlace(outcome);
    }
    case Command::Quit:
        m_quit = true;
        return Outcome::Quit;
    }
    return Outcome::Nothing;
}

Outcome Session::enter() {
    if (m_input.empty())
        return Outcome::Nothing;
    const std::optional<int> choice = input::choiceOnEnter(m_engine, m_input);
    if (!choice) {
        m_input.clear();
        return Outcome::NoChoice;
    }
    const int n = *choice;
    // The load runs before the line is emptied, as in the window; a failed load keeps it.
    const Outcome outcome = guarded(Outcome::Moved, [&] { m_engine.takeChoice(n); });
    if (outcome != Outcome::Failed)
        m_input.clear();
    return outcome;
}

Outcome Session::keepPlace(Outcome outcome) {
    if (!m_keepsPlace)
        return outcome;
    if (outcome == Outcome::Ended) {
        place::forget(placePath());
    } else if (outcome == Outcome::Moved || outcome == Outcome::Loaded ||
               outcome == Outcome::Undone) {
        // The move stands whether or not its place could be kept; the error says it was not.
        try {
            place::keep(m_engine, placePath());
        } catch (...) {
            m_error = shownError();
        }
    }
    return outcome;
}

std::string Session::placePath() const {
    return place::path(m_sideFolder, m_engine);
}

std::optional<place::Kept> Session::keptPlace() const {
    return place::offered(m_engine, placePath());
}

Outcome Session::resume(const place::Kept& kept) {
    m_error.clear();
    m_input.clear();
    return guarded(Outcome::Moved, [&] { place::restore(m_engine, kept); });
}

void Session::resize(int columns) {
    if (columns <= 0 || columns == m_engine.screen().columns())
        return;
    m_engine.screen().setColumns(columns);
    // Drawn anew from the paragraph state, as a load at this width draws it (rows written at
    // the old width would otherwise keep their old places in the wrapped text).
    if (m_started)
        m_engine.redrawInventoryRow();
}

std::string Session::savedGamePath() const {
    return saved::path(m_sideFolder, m_engine.GameName);
}

const std::string& Session::keysHelp() {
    // "Wybór" and "Wyjście" in Windows-1250.
    static const std::string help = "1-4 i Enter: wyb\xF3r  c: Cofnij  F2/z: Zapisz  "
                                    "F3/w: Wczytaj  q/Esc: Wyj\x9C"
                                    "cie";
    return help;
}

std::vector<std::string> Session::frame(int rows) const {
    std::vector<std::string> out;
    if (rows <= 0)
        return out;
    const int textRows = rows >= 2 ? rows - 2 : 0;
    const auto& lines = m_engine.screen().displayLines();
    for (int r = 0; r < textRows; ++r)
        out.push_back(r < static_cast<int>(lines.size()) ? lines[r] : std::string());
    out.push_back(std::string(kPrompt) + m_input);
    if (rows >= 2)
        out.push_back(m_error.empty() ? keysHelp() : m_error);
    return out;
}

} // namespace velmora::term
