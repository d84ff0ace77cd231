/*
 * Builds the screen reader's lines from the engine's current state: the text, then one line per
 * offered choice and the inventory line, formatted by Screen's own helpers so they match what is
 * drawn.
 */
#include "ReaderText.h"

#include "GameFormat.h"

namespace velmora {

std::vector<std::string> readerLines(const Engine& engine, std::size_t textLimit) {
    std::string_view text = engine.CurrentParagraph == game::kTargetStart
                                ? std::string_view(engine.GameName)
                                : std::string_view(engine.ParagraphText);
    const bool cut = text.size() > textLimit;
    if (cut) {
        const std::size_t blank = text.find_last_of(" \t\r\n", textLimit);
        // A blank at position 0 would leave nothing, so the cut then falls at the limit; with
        // limit 10 and the last blank at 6, six bytes are kept.
        text = text.substr(0, blank == std::string_view::npos || blank == 0 ? textLimit : blank);
    }
    std::vector<std::string> lines{std::string(text) + (cut ? "\x85" : "")};
    for (int k = 1; k <= game::kChoices; ++k)
        if (engine.hasChoice(k))
            lines.push_back(Screen::choiceLine(k, engine.ChoiceLabels[k - 1]));
    if (!engine.Inventory.empty())
        lines.push_back(Screen::inventoryLine(engine.Inventory));
    return lines;
}

} // namespace velmora
