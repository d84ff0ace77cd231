#include "EditorData.h"

#include "ProfileLines.h"

#include <algorithm>

namespace velmora::editor {
namespace {

// Reads one entry with the editor's empty default.
std::string readText(const ProfileStore& store, std::string_view section, std::string_view key) {
    return store.ReadString(section, key, game::kEditorDefaultText);
}

} // namespace

TitleBlock readTitleBlock(const ProfileStore& store) {
    using namespace game;
    TitleBlock t;
    t.author = store.ReadString(kSectionMain, kKeyAuthor, kDefaultAuthor);
    t.name = store.ReadString(kSectionMain, kKeyName, kDefaultName);
    t.page = readText(store, kSectionMain, kKeyPage);
    t.mail = readText(store, kSectionMain, kKeyMail);
    for (std::size_t i = 0; i < t.header.size(); ++i)
        t.header[i] = readText(store, kSectionMain, kKeyHeaderLines[i]);
    t.headerShown = store.ReadBool(kSectionMain, kKeyHeaderShown, kDefaultHeaderShown);
    for (int n = 1; n <= kLogoLines; ++n)
        t.logo[n - 1] = readText(store, kSectionStart, logoKey(n));
    for (int i = 0; i < kChoices; ++i)
        t.labels[i] = readText(store, kSectionStart, kKeyChoiceLabels[i]);
    for (int i = 0; i < kChoices; ++i)
        t.targets[i] = readText(store, kSectionStart, kKeyChoiceTargets[i]);
    return t;
}

std::vector<ProfileEntry> titleBlockEntries(const TitleBlock& f, std::string_view stamp) {
    using namespace game;
    std::vector<ProfileEntry> out;
    out.reserve(kTitleBlockEntries);
    auto add = [&out](const char* section, std::string key, std::string_view value) {
        out.push_back({section, std::move(key), oneLine(value)});
    };
    add(kSectionMain, kKeyAuthor, f.author);
    add(kSectionMain, kKeyName, f.name);
    add(kSectionMain, kKeyPage, f.page);
    add(kSectionMain, kKeyMail, f.mail);
    for (std::size_t i = 0; i < f.header.size(); ++i)
        add(kSectionMain, kKeyHeaderLines[i], f.header[i]);
    add(kSectionMain, kKeyHeaderShown, f.headerShown ? "1" : "0");
    for (int n = 1; n <= kLogoLines; ++n)
        add(kSectionStart, logoKey(n), f.logo[n - 1]);
    for (int i = 0; i < kChoices; ++i)
        add(kSectionStart, kKeyChoiceLabels[i], f.labels[i]);
    for (int i = 0; i < kChoices; ++i)
        add(kSectionStart, kKeyChoiceTargets[i], f.targets[i]);
    add(kSectionMain, kKeyDate, stamp);
    return out;
}

Paragraph readParagraph(const ProfileStore& store, std::string_view section) {
    using namespace game;
    Paragraph p;
    p.text = readText(store, section, kKeyText);
    p.add = readText(store, section, kKeyAdd);
    p.remove1 = readText(store, section, kKeyRemove1);
    p.remove2 = readText(store, section, kKeyRemove2);
    for (int i = 0; i < kChoices; ++i)
        p.labels[i] = readText(store, section, kKeyChoiceLabels[i]);
    for (int i = 0; i < kChoices; ++i)
        p.targets[i] = readText(store, section, kKeyChoiceTargets[i]);
    return p;
}

std::vector<ProfileEntry> paragraphEntries(std::string_view section, const Paragraph& f) {
    using namespace game;
    std::vector<ProfileEntry> out;
    out.reserve(kParagraphEntries);
    const std::string name(section);
    auto add = [&](const char* key, std::string_view value) {
        out.push_back({name, key, oneLine(value)});
    };
    add(kKeyText, f.text);
    add(kKeyAdd, f.add);
    add(kKeyRemove1, f.remove1);
    add(kKeyRemove2, f.remove2);
    for (int i = 0; i < kChoices; ++i)
        add(kKeyChoiceLabels[i], f.labels[i]);
    for (int i = 0; i < kChoices; ++i)
        add(kKeyChoiceTargets[i], f.targets[i]);
    return out;
}

bool hasSection(const std::vector<std::string>& sections, std::string_view name) {
    return std::any_of(sections.begin(), sections.end(),
                       [name](const std::string& s) { return sameName(s, name); });
}

bool addParagraph(ProfileStore& store, std::string_view section) {
    if (hasSection(store.ReadSections(), section))
        return false;
    store.WriteString(section, game::kKeyText, "");
    return true;
}

std::vector<std::string> paragraphList(const std::vector<std::string>& sections) {
    struct Item {
        std::string key;
        const std::string* name;
    };
    std::vector<Item> items;
    items.reserve(sections.size());
    for (const std::string& s : sections)
        if (!sameName(s, game::kSectionStart) && !sameName(s, game::kSectionMain))
            items.push_back({foldName(s), &s});
    // Stable, so of names that differ only in case the first in the file is the one kept.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.key < b.key; });
    std::vector<std::string> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i == 0 || items[i].key != items[i - 1].key)
            out.push_back(*items[i].name);
    return out;
}

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace velmora::editor
