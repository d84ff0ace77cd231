// The offer of a recovery file: how its pages stand against the game file now, and the Polish
// texts of the question. The file format and the files are Recovery.cpp's.
#include "Recovery.h"

#include "FieldTable.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace velmora::recovery {
namespace {

// Formats seconds since the epoch as local "day.month.year, hour:minute"; when strftime does not
// fit the 64-byte buffer it returns 0 and the result is an empty string.
std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &t);
#else
    localtime_r(&t, &parts);
#endif
    char text[64];
    return std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M", &parts) ? text : "";
}

} // namespace

// An assessment with no pages offers nothing.
bool Assessment::worthOffering() const {
    return std::any_of(pages.begin(), pages.end(),
                       [](PageState s) { return s != PageState::SavedSince; });
}

Assessment assess(const Snapshot& snapshot) {
    Assessment a;
    GameState now;
    // The game file is read once and every page is compared against these same bytes. Only size
    // and hash decide gameChanged; the modification time is not compared.
    const auto bytes = readGame(snapshot.gamePath, &now);
    a.gameGone = !now.exists;
    a.gameChanged =
        now.exists && (now.size != snapshot.game.size || now.hash != snapshot.game.hash);
    for (const auto& page : snapshot.pages) {
        // With no game file there is nothing to compare, so every page counts as Unsaved.
        if (a.gameGone) {
            a.pages.push_back(PageState::Unsaved);
            continue;
        }
        // Both flags start true, so a page without fields comes out Unsaved. asThen is tested
        // first: when the recorded value already equals the typed one, the page is still Unsaved.
        bool asThen = true, asTyped = true;
        for (const auto& field : page.fields) {
            const auto value = savedValue(bytes, page, field.key);
            // A missing entry matches a field whose saved value is also none. For asTyped, a
            // missing entry counts as an empty string, so an empty typed field matches it.
            asThen = asThen && value == field.saved;
            asTyped = asTyped && value.value_or("") == field.value;
        }
        a.pages.push_back(asThen    ? PageState::Unsaved
                          : asTyped ? PageState::SavedSince
                                    : PageState::ChangedSince);
    }
    return a;
}

std::string pageName(const Page& page) {
    switch (page.kind) {
    case PageKind::Settings:
        return "ustawienia gry";
    case PageKind::Start:
        return "paragraf startowy";
    case PageKind::Paragraph:
        break;
    }
    return "paragraf " + page.paragraph;
}

std::string offerText(const Snapshot& snapshot, const Assessment& assessment) {
    std::string pages, changed;
    for (std::size_t i = 0; i < snapshot.pages.size(); ++i) {
        // Pages beyond the assessment's count are treated as Unsaved and named.
        const auto state = i < assessment.pages.size() ? assessment.pages[i] : PageState::Unsaved;
        if (state == PageState::SavedSince)
            continue;
        const std::string name = pageName(snapshot.pages[i]);
        pages += (pages.empty() ? "" : ", ") + name;
        if (state == PageState::ChangedSince)
            changed += (changed.empty() ? "" : ", ") + name;
    }
    std::string text = "Odzyskano niezapisane zmiany z " +
                       std::filesystem::path(snapshot.gamePath).filename().string() + ": " + pages +
                       ".\n\nKopia z " + localTime(snapshot.madeAt) +
                       "; plik gry: " + snapshot.gamePath + ".";
    if (assessment.gameGone)
        text += "\n\nPliku gry już nie ma. Przywrócone pola można zapisać jako nową grę pod tą "
                "samą nazwą.";
    if (!changed.empty())
        text += "\n\nUwaga: " + changed +
                " zapisano w grze później, niż powstała ta kopia. Przywrócenie wstawi do pól "
                "tekst z kopii zamiast zapisanego (zobacz „Pokaż różnice”).";
    return text;
}

std::string differencesText(const Snapshot& snapshot, const Assessment& assessment) {
    GameState now;
    // The game file is read again here rather than taken from assess, so the differences show the
    // file as it stands now.
    const auto bytes = readGame(snapshot.gamePath, &now);
    std::string text;
    for (std::size_t i = 0; i < snapshot.pages.size(); ++i) {
        if (i < assessment.pages.size() && assessment.pages[i] == PageState::SavedSince)
            continue;
        const Page& page = snapshot.pages[i];
        for (const auto& field : page.fields) {
            const auto inFile = savedValue(bytes, page, field.key);
            // Only fields that differ are listed, even on an Unsaved page. A missing entry counts
            // as empty here, as in assess.
            if (inFile.value_or("") == field.value)
                continue;
            text += pageName(page) + ", pole „" + editor::fieldLabel(field.key) + "”" +
                    ":\n  w pliku gry: " + (inFile ? "„" + *inFile + "”" : std::string("(brak)")) +
                    "\n  odzyskane:   „" + field.value + "”\n\n";
        }
    }
    // Reached when every listed field equals the file, or when every page was SavedSince.
    return text.empty() ? std::string("Odzyskane pola nie różnią się od pliku gry.") : text;
}

} // namespace velmora::recovery
