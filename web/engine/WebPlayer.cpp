// The web edition's engine: the terminal player's session (the player's engine, screen model,
// saved game and colour scheme) compiled to WebAssembly, with a small binding for the page.
//
// The page writes the game file and the side files it keeps in the browser's storage into the
// module's in-memory file system before start(): the game at kGamePath, the saved games and
// "Opcje.ini" in kSideFolder. After a save or a change of colours it reads the side file back
// and keeps it. Everything else (the paragraph loads, the inventory, the display-line rule, the
// reserved targets, the saved game's rules) is the player's own code.
//
// Texts come out as UTF-8 decoded from Windows-1250 by the player's one table; control
// characters become "?", so the page shows no invisible text.
#include "Colours.h"
#include "Cp1250.h"
#include "ErrorText.h"
#include "Screen.h"
#include "Session.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <memory>
#include <string>

using emscripten::val;
using namespace velmora;

namespace {

constexpr const char* kGamePath = "/game/game.pgt";
constexpr const char* kSideFolder = "/side/";

std::string forPage(std::string_view bytes) {
    std::string shown(bytes);
    for (char& c : shown)
        if (cp1250::isControl(static_cast<unsigned char>(c)))
            c = '?';
    return cp1250::toUtf8(shown);
}

// A colour value as the page's 0xRRGGBB, or -1 for a value with no RGB of its own (a system
// colour, no colour): the page then keeps its default.
int cssColour(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    if (v & 0xFF000000u)
        return -1;
    const unsigned r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    return static_cast<int>((r << 16) | (g << 8) | b);
}

class WebPlayer {
public:
    explicit WebPlayer(int columns) : m_session(kGamePath, kSideFolder, columns) {}

    void start() {
        m_session.start();
        m_scheme = m_session.scheme();
    }

    // One key, by the character it types (keyForChar: "1" to "4", Enter, "s" save, "l" load,
    // "q" quit); 0 empties the input line. Returns the outcome as a number (term::Outcome).
    int press(int ch) {
        term::Key key = ch == 0 ? term::Key{term::Command::Erase} : term::keyForChar(ch);
        return static_cast<int>(m_session.press(key));
    }

    void resize(int columns) { m_session.resize(columns); }
    int columns() const { return m_session.screen().columns(); }

    // The display lines, top to bottom.
    val lines() const {
        val out = val::array();
        for (const auto& line : m_session.screen().displayLines())
            out.call<void>("push", forPage(line));
        return out;
    }

    // For every display line, the choice (1 to 4) whose row it shows, or 0: the display line a
    // choice row was written to and the continuation of its wrapped label that still stands.
    val choiceLines() const {
        const Screen& screen = m_session.screen();
        const Engine& engine = m_session.engine();
        // The hard line of every display line.
        std::vector<std::size_t> hardOf;
        const auto& hard = screen.hardLines();
        for (std::size_t h = 0; h < hard.size(); ++h) {
            const auto n = Screen::wrap(hard[h], screen.columns()).size();
            hardOf.insert(hardOf.end(), n, h);
        }
        std::vector<int> choice(hardOf.size(), 0);
        for (int k = 1; k <= 4; ++k) {
            const auto row = static_cast<std::size_t>(Screen::choiceRow(k));
            if (!engine.hasChoice(k) || row >= hardOf.size())
                continue;
            for (std::size_t r = row; r < hardOf.size() && hardOf[r] == hardOf[row]; ++r)
                choice[r] = k;
        }
        val out = val::array();
        for (int k : choice)
            out.call<void>("push", k);
        return out;
    }

    std::string input() const { return m_session.input(); }
    std::string error() const { return forPage(m_session.error()); }
    bool ended() const { return m_session.ended(); }
    int paragraph() const { return m_session.engine().CurrentParagraph; }

    std::string gameName() const { return forPage(m_session.engine().GameName); }
    std::string authorText() const { return forPage(m_session.engine().AuthorText); }
    std::string authorMail() const { return forPage(m_session.engine().AuthorMail); }
    std::string authorPage() const { return forPage(m_session.engine().AuthorPage); }

    // The file of this game's saved game and the options file, in the module's file system.
    std::string savedGamePath() const { return m_session.savedGamePath(); }
    static std::string optionsPath() { return colours::optionsPath(kSideFolder); }

    int background() const { return cssColour(m_scheme.background); }
    int textColour() const { return cssColour(m_scheme.text); }

    // Stores the scheme in the options file in its text form; the page applies it and keeps
    // the file. Throws the store's error as text.
    std::string setScheme(int background, int text) {
        try {
            colours::writeScheme(optionsPath(), {background, text});
            m_scheme = colours::readScheme(optionsPath());
        } catch (const std::exception& e) {
            return forPage(cp1250::fromUtf8Lossy(errorBoxText(e.what())));
        }
        return {};
    }

    // The sixteen colours the page offers: [[name, 0xRRGGBB, value], ...].
    static val basicColours() {
        val out = val::array();
        for (const char* name : colours::basicColourNames()) {
            const std::int32_t value = colours::TextToColour(name);
            val row = val::array();
            row.call<void>("push", std::string(name));
            row.call<void>("push", cssColour(value));
            row.call<void>("push", value);
            out.call<void>("push", row);
        }
        return out;
    }

private:
    term::Session m_session;
    colours::Scheme m_scheme; // as read at start and after every change
};

} // namespace

EMSCRIPTEN_BINDINGS(velmora) {
    emscripten::class_<WebPlayer>("WebPlayer")
        .constructor<int>()
        .function("start", &WebPlayer::start)
        .function("press", &WebPlayer::press)
        .function("resize", &WebPlayer::resize)
        .function("columns", &WebPlayer::columns)
        .function("lines", &WebPlayer::lines)
        .function("choiceLines", &WebPlayer::choiceLines)
        .function("input", &WebPlayer::input)
        .function("error", &WebPlayer::error)
        .function("ended", &WebPlayer::ended)
        .function("paragraph", &WebPlayer::paragraph)
        .function("gameName", &WebPlayer::gameName)
        .function("authorText", &WebPlayer::authorText)
        .function("authorMail", &WebPlayer::authorMail)
        .function("authorPage", &WebPlayer::authorPage)
        .function("savedGamePath", &WebPlayer::savedGamePath)
        .function("background", &WebPlayer::background)
        .function("textColour", &WebPlayer::textColour)
        .function("setScheme", &WebPlayer::setScheme)
        .class_function("optionsPath", &WebPlayer::optionsPath)
        .class_function("basicColours", &WebPlayer::basicColours);
}
