// The player's screen: a text of fixed-width columns shown as display lines, in the manner of a
// word-wrapping text control.
//
// The text is a list of hard lines. Each hard line is shown as one or more display lines, wrapped
// at `columns` characters (one byte is one character: the text is Windows-1250). writeRow(r, s)
// replaces the characters that display line r shows with s and wraps again, so a long text pushes
// the lines below it down and later writes count display lines as they then stand. Writing past
// the last display line appends empty hard lines first.
//
// Wrapping rule: a hard line longer than `columns` breaks after the last blank within its first
// `columns` + 1 characters (the blank stays at the end of the upper display line); a word with no
// such blank is broken at `columns`. An empty hard line is one empty display line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Screen {
public:
    static constexpr int kRows = 22; // rows 0 to 21 of the player's grid
    static constexpr int kDefaultColumns = 74;

    // Where the player writes on its grid, as display lines counted before the writes push
    // anything down. The engine draws by these and the checker measures by them.
    static constexpr int kHeaderRow = 0; // the three header lines: rows 0 to 2
    static constexpr int kHeaderLines = 3;
    static constexpr int kLogoRow = 0;           // the start screen's logo lines: rows 0 to 9
    static constexpr int kTextRowWithHeader = 4; // the paragraph text under the header
    static constexpr int kTextRowNoHeader = 0;   // the paragraph text when the header is hidden
    static constexpr int kFirstChoiceRow = 16;   // choice k (1 to 4) on row 15 + k
    static constexpr int kInventoryRow = 20;     // "Ekwipunek: " and the inventory
    static constexpr std::string_view kInventoryPrefix = "Ekwipunek: ";
    static constexpr std::string_view kChoiceSeparator = " > "; // "1 > " and the label

    // The row the paragraph text starts on.
    static constexpr int textRow(bool headerShown) {
        return headerShown ? kTextRowWithHeader : kTextRowNoHeader;
    }
    // The row of choice k (1 to 4).
    static constexpr int choiceRow(int k) { return kFirstChoiceRow + k - 1; }
    // What the row of choice k shows: its digit, " > " and the label.
    static std::string choiceLine(int k, std::string_view label);
    // What the inventory row shows for a non-empty inventory.
    static std::string inventoryLine(std::string_view inventory);

    explicit Screen(int columns = kDefaultColumns);

    int columns() const { return m_columns; }
    // Changes the width and wraps the text again.
    void setColumns(int columns);

    // Empties the text.
    void clear();
    // Appends `count` empty hard lines.
    void appendEmptyRows(int count);
    // Replaces what display line `row` shows with `text`; see the rule above.
    void writeRow(int row, std::string_view text);

    // The display lines, top to bottom (without the wrapping blanks removed).
    const std::vector<std::string>& displayLines() const { return m_display; }
    // Display line `row`, or empty text past the end.
    std::string row(int row) const;
    // The hard lines as they stand.
    const std::vector<std::string>& hardLines() const { return m_hard; }
    // The index into hardLines() of the hard line that display line `row` shows (0 to
    // displayLines().size() - 1).
    std::size_t hardLineOf(std::size_t row) const { return m_places.at(row).hard; }
    // The display lines joined with "\n" (for tests and text front ends).
    std::string text() const;

    // Text as a screen of fixed-width columns shows it, one column for every byte: a tab as a
    // blank, every other control character (Cp1250.h) as "?".
    static std::string printable(std::string_view text);

    // The display line that the last line of `text` would stand on if writeRow(row, text) were
    // made now (this screen stays as it is): how far a text written there reaches.
    int lastRowOf(int row, std::string_view text) const;

    // The display lines one hard line takes at `columns` columns.
    static std::vector<std::string> wrap(std::string_view line, int columns);

private:
    struct Place {
        std::size_t hard;  // index into m_hard
        std::size_t start; // first byte of the display line in that hard line
        std::size_t length;
    };
    void rewrap();

    int m_columns;
    std::vector<std::string> m_hard;
    std::vector<std::string> m_display;
    std::vector<Place> m_places;
};

} // namespace velmora
