// The paragraph engine of the player: the title block, the paragraph state, the inventory and
// the screen of one game, read from the game file through the profile store.
//
// It keeps no copy of the game: each paragraph is read from the file when it is entered, so
// changes saved meanwhile show at the next paragraph. It shows nothing and asks nothing: the
// reserved targets reach the front end through the two hooks.
#pragma once

#include "Choices.h"
#include "ProfileStore.h"
#include "Screen.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

class Engine {
public:
    // The store must outlive the engine.
    explicit Engine(const ProfileStore& gameFile, int columns = Screen::kDefaultColumns);

    // Reads the title block of section "Glowne" (done once, at start-up).
    void readTitleBlock();

    // Loads paragraph `number`: 0 empties the inventory first; -1 calls onEnd and then goes on
    // loading section "-1"; -2 calls onLoad and returns. Any other number reads its section,
    // becomes CurrentParagraph, updates the inventory and redraws the screen.
    void LadujParagraf(std::int32_t number);

    // Shows paragraph `number` from the paragraph state as it is set (texts, labels, targets, add
    // and remove texts; Inventory as the reader carries it on arrival), without reading the file:
    // makes it CurrentParagraph, updates the inventory and draws the screen, the last step of
    // LadujParagraf. Number 0 shows the logo of the last start screen loaded. For previews of a
    // paragraph not saved yet.
    void showParagraph(std::int32_t number);

    // `text` with every occurrence of `part` removed, leftmost first, searching again after each
    // deletion (so an occurrence formed by a deletion goes too). Case-sensitive, exact. An empty
    // part returns the text unchanged.
    // Works in one pass, in time linear in the sizes of text and part.
    static std::string DeleteSubstring(std::string text, std::string_view part);
    // The same, adding to `steps` the byte comparisons made, so tests can see how work grows.
    static std::string DeleteSubstring(std::string text, std::string_view part, std::size_t& steps);

    // Shows the current inventory on row 20 (blank when empty) after a Load replaced it. The
    // screen is drawn again from the paragraph state as the last load drew it (the logo as then
    // read), so it is exactly the screen a load with this inventory shows: rows 0 to 19 are
    // unchanged and nothing of an earlier, longer inventory row is left behind.
    void redrawInventoryRow();

    // The reader's moves, to take back. A move is where the reader stood before it: the paragraph
    // and the inventory carried there. Only the last kHistoryLimit are kept (older ones drop off
    // the front): enough to walk back well past any misclick, while the whole list stays a few
    // kilobytes, since the reader's place file that holds it is written again after every move.
    struct Move {
        std::int32_t paragraph = 0;
        std::string inventory;
        bool operator==(const Move&) const = default;
    };
    static constexpr std::size_t kHistoryLimit = 100;

    // Puts the reader on paragraph `number` carrying `inventory`, as a saved game of that place
    // loads: the paragraph is loaded (with its reserved-target rules), then the inventory is
    // replaced by the one given and the screen drawn with it. The history is left as it is.
    void enterPlace(std::int32_t number, std::string inventory);

    // Takes choice k (1 to 4) as the reader does: remembers the place, then loads the choice's
    // target. When the load throws, nothing is remembered and the error passes through.
    void takeChoice(int k);
    // Takes back the last move: the paragraph before it is read again and shown with the
    // inventory as it was there, as a saved game of that place loads. False (nothing changes)
    // when there is no move to take back.
    bool undo();
    bool canUndo() const { return !m_history.empty(); }
    const std::deque<Move>& history() const { return m_history; }
    // Replaces the history (a kept place read back); only the last kHistoryLimit are kept.
    void setHistory(std::deque<Move> history);
    // Forgets every move (a saved game loaded, a new game).
    void clearHistory() { m_history.clear(); }

    // Hooks for the reserved targets; unset hooks do nothing.
    std::function<void()> onEnd;  // -1: the front end closes its window
    std::function<void()> onLoad; // -2: the front end runs its Load command

    // Title block (read once).
    std::string GameName;
    std::string AuthorPage;
    std::string AuthorMail;
    std::string AuthorText;
    std::array<std::string, Screen::kHeaderLines> HeaderLines;
    bool HeaderShown = true;

    // Paragraph state (replaced at every load).
    std::array<std::string, 4> ChoiceLabels;
    std::array<std::int32_t, 4> ChoiceTargets{};
    std::string ParagraphText;
    std::string RemoveText1;
    std::string RemoveText2;
    std::string AddText;
    std::string Inventory;
    std::int32_t CurrentParagraph = 0;

    Screen& screen() { return m_screen; }
    const Screen& screen() const { return m_screen; }
    const ProfileStore& gameFile() const { return m_gameFile; }

    // Whether LadujParagraf(number) finds paragraph `number` in the game file as it stands now:
    // the start screen (0) always, any other number when its section has a "Text" entry (else
    // the load shows kBadParagraphText).
    bool hasParagraph(std::int32_t number) const;

    // Whether choice k (1 to 4) is offered, by the choice rule (Choices.h) on its label.
    bool hasChoice(int k) const {
        return k >= 1 && k <= 4 && game::Choice::isOffered(ChoiceLabels[k - 1]);
    }

private:
    void updateInventory();
    void drawScreen();

    const ProfileStore& m_gameFile;
    Screen m_screen;
    std::deque<Move> m_history;
    std::array<std::string, 10> m_logo; // of the last start screen drawn
};

// The text of a typed choice as a number, by the store's integer rule. Throws
// std::invalid_argument "'<text>' is not a valid integer value" for anything else.
std::int32_t StrToInt(std::string_view text);

} // namespace velmora
