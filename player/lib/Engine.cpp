#include "Engine.h"

#include "Choices.h"
#include "GameFormat.h"

#include <vector>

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

    // One version of the file for the whole paragraph, looked at once.
    const ProfileSection paragraph = m_gameFile.ReadSection(sectionName(number));
    for (const Choice& c :
         sectionChoices([&](std::string_view key) { return paragraph.value(key); })) {
        ChoiceLabels[c.k - 1] = std::string(c.label);
        ChoiceTargets[c.k - 1] = c.playerTarget;
    }
    ParagraphText = paragraph.ReadString(kKeyText, kBadParagraphText);
    RemoveText1 = paragraph.ReadString(kKeyRemove1, "");
    RemoveText2 = paragraph.ReadString(kKeyRemove2, "");
    AddText = paragraph.ReadString(kKeyAdd, "");
    if (number == kTargetStart) // the paragraph is the start screen "0"
        for (int r = 0; r < kLogoLines; ++r)
            m_logo[r] = paragraph.ReadString(logoKey(r + 1), "");
    showParagraph(number);
}

bool Engine::hasParagraph(std::int32_t number) const {
    return number == game::kTargetStart ||
           m_gameFile.ReadSection(game::sectionName(number)).value(game::kKeyText).has_value();
}

void Engine::showParagraph(std::int32_t number) {
    CurrentParagraph = number;
    updateInventory();
    drawScreen();
}

void Engine::enterPlace(std::int32_t number, std::string inventory) {
    CurrentParagraph = number;
    LadujParagraf(number);
    Inventory = std::move(inventory);
    drawScreen();
}

void Engine::takeChoice(int k) {
    if (k < 1 || k > 4)
        return;
    m_history.push_back({CurrentParagraph, Inventory});
    const std::size_t before = m_history.size();
    try {
        LadujParagraf(ChoiceTargets[static_cast<std::size_t>(k - 1)]);
    } catch (...) {
        // A load that failed before the paragraph changed is no move; a saved game loaded by
        // -2 has already emptied the history, so only our own entry is taken off.
        if (m_history.size() == before)
            m_history.pop_back();
        throw;
    }
    if (m_history.size() > kHistoryLimit)
        m_history.pop_front();
}

bool Engine::undo() {
    if (m_history.empty())
        return false;
    const Move back = m_history.back();
    // The reserved targets are no place a reader stands on; a history read from a file is
    // checked when read, so this only guards against a hand-made one.
    if (back.paragraph == game::kTargetEnd || back.paragraph == game::kTargetLoad) {
        m_history.pop_back();
        return false;
    }
    std::deque<Move> kept = std::move(m_history);
    m_history.clear();
    try {
        enterPlace(back.paragraph, back.inventory);
    } catch (...) {
        m_history = std::move(kept);
        throw;
    }
    kept.pop_back();
    m_history = std::move(kept);
    return true;
}

void Engine::setHistory(std::deque<Move> history) {
    while (history.size() > kHistoryLimit)
        history.pop_front();
    m_history = std::move(history);
}

std::string Engine::DeleteSubstring(std::string text, std::string_view part) {
    std::size_t steps = 0;
    return DeleteSubstring(std::move(text), part, steps);
}

// Deleting the leftmost occurrence again and again removes, at every step, the occurrence that
// ends first. So the text is read once, left to right, onto a kept prefix: when the kept prefix
// ends in `part`, that occurrence is the leftmost of the text as it then stands (the prefix held
// none before), and it is dropped. The search state (the length of the longest end of the kept
// prefix that begins `part`) is kept per kept byte, so a drop goes back to the state before it.
// Every byte costs one step onwards; steps back along the failure table are paid for by the
// steps onwards that built the state up, so the work is linear in text and part together.
std::string Engine::DeleteSubstring(std::string text, std::string_view part, std::size_t& steps) {
    if (part.empty())
        return text;
    const std::size_t m = part.size();
    // failure[q]: the length of the longest proper border of part[0, q).
    std::vector<std::size_t> failure(m + 1, 0);
    for (std::size_t q = 1, k = 0; q < m; ++q) {
        while (k > 0 && part[q] != part[k]) {
            k = failure[k];
            ++steps;
        }
        ++steps;
        if (part[q] == part[k])
            ++k;
        failure[q + 1] = k;
    }
    // text[0, kept) is the kept prefix, written in place over the bytes already read.
    std::vector<std::size_t> state(1, 0);
    state.reserve(text.size() + 1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::size_t q = state.back();
        while (q > 0 && part[q] != c) {
            q = failure[q];
            ++steps;
        }
        ++steps;
        if (part[q] == c)
            ++q;
        text[kept++] = c;
        state.push_back(q);
        if (q == m) {
            kept -= m;
            state.resize(state.size() - m);
        }
    }
    text.resize(kept);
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
