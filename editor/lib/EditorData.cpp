#include "EditorData.h"

#include <algorithm>

namespace velmora::editor {
namespace {

// The lower-case byte of a Windows-1250 letter; other bytes stay.
unsigned char foldByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8D:
    case 0x8E:
    case 0x8F: // Š Ś Ť Ž Ź
        return static_cast<unsigned char>(c + 0x10);
    case 0xA3:
        return 0xB3; // Ł
    case 0xA5:
        return 0xB9; // Ą
    case 0xAA:
        return 0xBA; // Ş
    case 0xAF:
        return 0xBF; // Ż
    case 0xBC:
        return 0xBE; // Ľ
    default:
        break;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
}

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

bool sameName(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool hasSection(const std::vector<std::string>& sections, std::string_view name) {
    return std::any_of(sections.begin(), sections.end(),
                       [name](const std::string& s) { return sameName(s, name); });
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
            items.push_back({folded(s), &s});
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
