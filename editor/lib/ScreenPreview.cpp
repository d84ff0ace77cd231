#include "ScreenPreview.h"

#include "Engine.h"
#include "ProfileStore.h"

#include <algorithm>

namespace velmora::preview {

Result draw(const Input& input) {
    // The engine draws from its paragraph state alone; its store is never read here.
    static const ProfileStore noFile;
    Engine engine(noFile, input.columns);
    const editor::TitleBlock& title = input.title;
    const editor::Paragraph& paragraph = input.paragraph;
    engine.HeaderLines = title.header;
    engine.HeaderShown = title.headerShown;
    engine.ParagraphText = paragraph.text;
    engine.ChoiceLabels = paragraph.labels;
    engine.AddText = paragraph.add;
    engine.RemoveText1 = paragraph.remove1;
    engine.RemoveText2 = paragraph.remove2;
    engine.Inventory = input.inventory;
    // Any number but the start screen's draws a paragraph; the number itself is never shown.
    engine.showParagraph(1);

    Result out;
    const Screen& screen = engine.screen();
    for (int r = 0; r < Screen::kRows; ++r)
        out.rows.push_back(screen.row(r));
    out.inventory = engine.Inventory;

    // The text measured on the screen as it stands before the text is written (header only).
    Screen prepared(input.columns);
    prepared.appendEmptyRows(Screen::kRows);
    if (title.headerShown)
        for (int r = 0; r < Screen::kHeaderLines; ++r)
            prepared.writeRow(Screen::kHeaderRow + r, title.header[static_cast<std::size_t>(r)]);
    const int first = Screen::textRow(title.headerShown);
    const int last = prepared.lastRowOf(first, paragraph.text);
    out.textRows = last - first + 1;
    out.roomRows = Screen::kFirstChoiceRow - first;
    out.lost.assign(Screen::kRows, false);
    for (int r = Screen::kFirstChoiceRow; r <= std::min(last, Screen::kRows - 1); ++r)
        out.lost[static_cast<std::size_t>(r)] = true;
    return out;
}

std::string summary(const Result& result) {
    const std::string taken = "Tekst zajmuje " + std::to_string(result.textRows) + " z " +
                              std::to_string(result.roomRows) + " wierszy";
    if (result.lostRows() > 0)
        return taken + "; utracone wiersze: " + std::to_string(result.lostRows()) +
               " (zasłonięte przez wybory, zaznaczone).";
    return taken + "; wolne wiersze: " + std::to_string(result.freeRows()) + ".";
}

} // namespace velmora::preview
