#include "TerminalPlayer.h"

#include "TerminalText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <curses.h>

namespace velmora::term {

namespace {

constexpr short kPair = 1;

// The scheme's two colours as the nearest the terminal has; nothing on a terminal without
// colours.
void applyScheme(const colours::Scheme& scheme) {
    if (!has_colors() || start_color() == ERR)
        return;
    short text = static_cast<short>(nearestTerminalColour(scheme.text, COLORS));
    short background = static_cast<short>(nearestTerminalColour(scheme.background, COLORS));
    if ((text < 0 || background < 0) && use_default_colors() == ERR) {
        text = text < 0 ? COLOR_WHITE : text;
        background = background < 0 ? COLOR_BLACK : background;
    }
    init_pair(kPair, text, background);
    bkgd(COLOR_PAIR(kPair) | ' ');
}

// The session's frame; `question`, when given, stands in the status line instead.
void draw(const Session& session, const Encoder& encode, const std::string* question = nullptr) {
    erase();
    auto rows = session.frame(LINES);
    if (question && rows.size() >= 2)
        rows.back() = *question;
    const int width = std::max(COLS, 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const bool status = r + 1 == static_cast<int>(rows.size()) && rows.size() >= 2;
        // One byte of the text is one column; cut before encoding.
        std::string line = rows[r].substr(0, static_cast<std::size_t>(width));
        if (status) {
            line.resize(static_cast<std::size_t>(width), ' ');
            attron(A_REVERSE);
        }
        mvaddstr(r, 0, encode(line).c_str());
        if (status)
            attroff(A_REVERSE);
    }
    const int inputRow = static_cast<int>(rows.size()) - (rows.size() >= 2 ? 2 : 1);
    move(std::max(inputRow, 0), std::min(session.inputColumn(), std::max(width - 1, 0)));
    refresh();
}

Key keyFor(int ch) {
    switch (ch) {
    case KEY_ENTER:
        return {Command::Enter};
    case KEY_F(2):
        return {Command::Save};
    case KEY_F(3):
        return {Command::Load};
    case KEY_DC:
        return {Command::Erase};
    default:
        return ch >= 0 && ch < 256 ? keyForChar(ch) : Key{};
    }
}

} // namespace

int playInTerminal(Session& session, std::string& error) {
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        const char* term = std::getenv("TERM");
        error = std::string("nie da się sterować terminalem (TERM=") + (term ? term : "") + ")";
        return 1;
    }
    set_term(screen);
    cbreak(); // Ctrl+C and Ctrl+Z keep their meaning
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    applyScheme(session.scheme());

    const Encoder encode = Encoder::forLocale();
    session.resize(COLS);
    // A kept place of this game: the start screen with the question; "t", "y" or Enter goes on
    // from there, any other key starts anew.
    if (const auto kept = session.keptPlace()) {
        const std::string question = place::question(*kept) + " (t/n)";
        draw(session, encode, &question);
        int ch;
        do {
            errno = 0;
            ch = getch();
        } while ((ch == ERR && errno == EINTR) || ch == KEY_RESIZE);
        if (ch == 't' || ch == 'T' || ch == 'y' || ch == 'Y' || ch == '\n' || ch == '\r' ||
            ch == KEY_ENTER)
            session.resume(*kept);
    }
    draw(session, encode);
    while (!session.finished()) {
        errno = 0;
        const int ch = getch();
        if (ch == ERR) {
            if (errno == EINTR)
                continue;
            break; // the terminal has gone (a hang-up, standard input closed)
        }
        if (ch == KEY_RESIZE)
            session.resize(COLS);
        else
            session.press(keyFor(ch));
        if (!session.finished())
            draw(session, encode);
    }
    endwin();
    delscreen(screen);
    return 0;
}

} // namespace velmora::term
