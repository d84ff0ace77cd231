/*
 * Hard lines are the only text kept; every change rebuilds the display lines and their Place
 * records from them through rewrap(), so a display row always maps to the right bytes. writeRow
 * finds a row's byte range through m_places, splices the text in and wraps again; lastRowOf
 * measures by doing this on a copy. wrapLengths holds the one wrapping rule that rewrap and the
 * static wrap share.
 */
#include "Screen.h"

#include "Cp1250.h"

#include <algorithm>

namespace velmora {

// The width is raised to at least 1: at zero columns a word with no blank would give a length of 0
// and wrapLengths would never advance.
Screen::Screen(int columns) : m_columns(std::max(1, columns)) {}

void Screen::setColumns(int columns) {
    m_columns = std::max(1, columns);
    rewrap();
}

void Screen::clear() {
    m_hard.clear();
    rewrap();
}

void Screen::appendEmptyRows(int count) {
    if (count <= 0)
        return;
    m_hard.insert(m_hard.end(), static_cast<std::size_t>(count), std::string());
    rewrap();
}

void Screen::writeRow(int row, std::string_view text) {
    if (row < 0)
        return;
    const auto wanted = static_cast<std::size_t>(row);
    // Past the end, empty hard lines are added first, one display line each; with 3 display lines,
    // row 5 adds 5 - 3 + 1 = 3, so row 5 then exists.
    if (wanted >= m_display.size())
        appendEmptyRows(static_cast<int>(wanted - m_display.size() + 1));
    const Place place = m_places[wanted];
    m_hard[place.hard].replace(place.start, place.length, text);
    rewrap();
}

int Screen::lastRowOf(int row, std::string_view text) const {
    Screen after = *this;
    const auto before = static_cast<int>(after.displayLines().size());
    after.writeRow(row, text);
    // The growth in display lines is how far the text spills below its row; a text that wraps into
    // 3 lines where 1 stood adds 2, giving row + 2.
    return row + static_cast<int>(after.displayLines().size()) - before;
}

std::string Screen::choiceLine(int k, std::string_view label) {
    return std::to_string(k) + std::string(kChoiceSeparator) + std::string(label);
}

std::string Screen::inventoryLine(std::string_view inventory) {
    return std::string(kInventoryPrefix) + std::string(inventory);
}

std::string Screen::printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // The tab test comes first so that a tab becomes a blank rather than "?".
        if (b == '\t')
            c = ' ';
        else if (cp1250::isControl(b))
            c = '?';
    }
    return out;
}

std::string Screen::row(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_display.size())
        return {};
    return m_display[static_cast<std::size_t>(row)];
}

std::string Screen::text() const {
    std::string out;
    for (std::size_t i = 0; i < m_display.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += m_display[i];
    }
    return out;
}

namespace {

// The lengths of the display lines of one hard line, in order.
std::vector<std::size_t> wrapLengths(std::string_view line, std::size_t columns) {
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    do {
        const std::size_t rest = line.size() - start;
        // An empty remainder still pushes a length of 0, so an empty hard line takes one display
        // line.
        if (rest <= columns) {
            lengths.push_back(rest);
            break;
        }
        // The blank that ends the upper line may stand in column `columns` itself: it hangs
        // past the edge, as a word-wrapping control lets a blank do.
        const std::string_view window = line.substr(start, columns + 1);
        const std::size_t blank = window.find_last_of(' ');
        // With 5 columns and "ab cd ef", the window "ab cd " has its last blank at 5, so the upper
        // line is the 6 bytes "ab cd " and the next line starts at "ef".
        const std::size_t length = blank == std::string_view::npos ? columns : blank + 1;
        lengths.push_back(length);
        start += length;
    } while (start < line.size());
    return lengths;
}

} // namespace

std::vector<std::string> Screen::wrap(std::string_view line, int columns) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t length : wrapLengths(line, static_cast<std::size_t>(std::max(1, columns)))) {
        out.emplace_back(line.substr(start, length));
        start += length;
    }
    return out;
}

void Screen::rewrap() {
    m_display.clear();
    m_places.clear();
    const auto columns = static_cast<std::size_t>(m_columns);
    for (std::size_t h = 0; h < m_hard.size(); ++h) {
        const std::string& line = m_hard[h];
        std::size_t start = 0;
        for (std::size_t length : wrapLengths(line, columns)) {
            m_places.push_back({h, start, length});
            m_display.emplace_back(line, start, length);
            start += length;
        }
    }
}

} // namespace velmora
