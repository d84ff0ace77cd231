#include "Engine.h"

#include "GameFormat.h"

namespace velmora {

Engine::Engine(const ProfileStore& gameFile, int columns)
    : m_gameFile(gameFile), m_screen(columns) {}

void Engine::readTitleBlock() {
    using namespace game;
    GameName = m_gameFile.ReadString(kSectionMain, kKeyName, kDefaultName);
    AuthorPage = m_gameFile.ReadString(kSectionMain, kKeyPage, kPlayerDefaultLink);
    AuthorMail = m_gameFile.ReadString(kSectionMain, kKeyMail, kPlayerDefaultLink);
    AuthorText = m_gameFile.ReadString(kSectionMain, kKeyAuthor, kDefaultAuthor);
    for (std::size_t i = 0; i < HeaderLines.size(); ++i)
        HeaderLines[i] = m_gameFile.ReadString(kSectionMain, kKeyHeaderLines[i], "");
    HeaderShown = m_gameFile.ReadBool(kSectionMain, kKeyHeaderShown, kDefaultHeaderShown);
}

void Engine::LadujParagraf(std::int32_t number) {
    using namespace game;
    if (number == kTargetStart)
        Inventory.clear();
    if (number == kTargetEnd && onEnd)
        onEnd(); // the window closes once the running handler returns; section "-1" still loads
    if (number == kTargetLoad) {
        if (onLoad)
            onLoad();
        return;
    }

    const std::string section = sectionName(number);
    for (int k = 0; k < kChoices; ++k)
        ChoiceLabels[k] = m_gameFile.ReadString(section, kKeyChoiceLabels[k], "");
    for (int k = 0; k < kChoices; ++k)
        ChoiceTargets[k] =
            m_gameFile.ReadInteger(section, kKeyChoiceTargets[k], kPlayerDefaultTarget);
    ParagraphText = m_gameFile.ReadString(section, kKeyText, kBadParagraphText);
    RemoveText1 = m_gameFile.ReadString(section, kKeyRemove1, "");
    RemoveText2 = m_gameFile.ReadString(section, kKeyRemove2, "");
    AddText = m_gameFile.ReadString(section, kKeyAdd, "");
    CurrentParagraph = number;
    updateInventory();
    redraw(number);
}

std::string Engine::DeleteSubstring(std::string text, std::string_view part) {
    if (part.empty())
        return text;
    // Search again from just before the cut: only there can a deletion form a new occurrence.
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(part, from)) != std::string::npos;) {
        text.erase(at, part.size());
        from = at >= part.size() - 1 ? at - (part.size() - 1) : 0;
    }
    return text;
}

void Engine::updateInventory() {
    if (!AddText.empty())
        Inventory += AddText;
    if (!RemoveText1.empty())
        Inventory = DeleteSubstring(std::move(Inventory), RemoveText1);
    if (!RemoveText2.empty())
        Inventory = DeleteSubstring(std::move(Inventory), RemoveText2);
}

void Engine::redraw(std::int32_t number) {
    using namespace game;
    if (number == kTargetStart) {
        for (int r = 0; r < kLogoLines; ++r)
            m_logo[r] = m_gameFile.ReadString(kSectionStart, logoKey(r + 1), "");
    }
    drawScreen();
}

void Engine::redrawInventoryRow() {
    drawScreen();
}

void Engine::drawScreen() {
    using namespace game;
    m_screen.clear();
    m_screen.appendEmptyRows(Screen::kRows);
    if (CurrentParagraph == kTargetStart) {
        for (int r = 0; r < kLogoLines; ++r)
            m_screen.writeRow(Screen::kLogoRow + r, m_logo[r]);
    } else {
        if (HeaderShown)
            for (int r = 0; r < Screen::kHeaderLines; ++r)
                m_screen.writeRow(Screen::kHeaderRow + r, HeaderLines[r]);
        m_screen.writeRow(Screen::textRow(HeaderShown), ParagraphText);
    }
    for (int k = 1; k <= kChoices; ++k) {
        if (hasChoice(k))
            m_screen.writeRow(Screen::choiceRow(k), Screen::choiceLine(k, ChoiceLabels[k - 1]));
    }
    if (!Inventory.empty())
        m_screen.writeRow(Screen::kInventoryRow, Screen::inventoryLine(Inventory));
}

std::int32_t StrToInt(std::string_view text) {
    if (auto value = parseInt32(text))
        return *value;
    throw std::invalid_argument("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace velmora
