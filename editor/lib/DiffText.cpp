/*
 * Renders a game file as readable UTF-8 text. diffText cuts the bytes into blocks, opening a new
 * one at each header line, and sorts the blocks by rank. It then writes each block without its
 * trailing blank lines. Every line passes through shown() as it is stored.
 */
#include "DiffText.h"

#include "Cp1250.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "ProfileLines.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace velmora::difftext {
namespace {

struct Block {
    std::string name;
    // The tie-breaker of rank, so sections with equal keys keep their file order.
    std::size_t index = 0; // file order
    std::vector<std::string> lines;
};

std::string shown(std::string_view line) {
    std::string safe(line);
    for (auto& c : safe) {
        if (c == '\t')
            c = ' ';
        else if (cp1250::isControl(static_cast<unsigned char>(c)))
            c = '?';
    }
    return cp1250::toUtf8(safe);
}

// The place of a section in the text: title block, start screen, paragraphs by number, others.
std::tuple<int, long long, std::string, std::size_t> rank(const Block& b) {
    if (sameName(b.name, game::kSectionMain))
        return {0, 0, {}, b.index};
    if (b.name == game::kSectionStart)
        return {1, 0, {}, b.index};
    if (const auto n = playerParagraphNumber(b.name))
        return {2, *n, {}, b.index};
    // Other sections sort by folded name, so a case twin lands next to its first.
    return {3, 0, foldName(b.name), b.index};
}

} // namespace

std::string diffText(std::string_view bytes) {
    Block before{"", 0, {}};
    std::vector<Block> blocks;
    forEachFileLine(bytes, [&](std::string_view line, std::string_view) {
        // The header line itself is pushed into the new block, making it the block's first line.
        if (const auto name = headerName(line))
            blocks.push_back(Block{std::string(*name), blocks.size() + 1, {}});
        (blocks.empty() ? before : blocks.back()).lines.push_back(shown(line));
    });
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& a, const Block& b) { return rank(a) < rank(b); });
    std::string out;
    const auto write = [&out](const Block& b) {
        auto end = b.lines.size();
        // Tabs are blanks by now, so a line of tabs and spaces also counts as empty.
        while (end > 0 && b.lines[end - 1].find_first_not_of(' ') == std::string::npos)
            --end;
        // An empty or all-blank block writes nothing, not even the separating blank line.
        if (end == 0)
            return;
        for (std::size_t i = 0; i < end; ++i)
            out += b.lines[i] + '\n';
        out += '\n';
    };
    write(before);
    for (const auto& b : blocks)
        write(b);
    return out;
}

} // namespace velmora::difftext
