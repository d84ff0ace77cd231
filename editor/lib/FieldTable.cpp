/*
 * Builds the editor's two field tables once each and answers lookups over them. Each row holds a
 * captureless lambda, converted to a function pointer, that returns a reference to one model
 * member; callers read and write a model through the row alone. Title block rows run in file
 * order: the main section's texts and flag, then ten logo lines, four choice labels and four
 * targets of the start section. Paragraph rows run text, the three inventory lines, labels, then
 * targets. Key lookups use sameName, so letter case and surrounding blanks do not count.
 */
#include "FieldTable.h"

#include "ProfileLines.h"

#include <algorithm>

namespace velmora::editor {

namespace {

using K = FieldKind;

// A choice's label and target are named alike on the start screen and in a paragraph.
std::string choiceLabel(int i) {
    // i counts from 0 and the label from 1, so i = 0 gives "Wybór 1".
    return "Wybór " + std::to_string(i + 1);
}
std::string targetLabel(int i) {
    return "Cel wyboru " + std::to_string(i + 1);
}

// Rows of the title block. The sections are named by the file's constants.
std::vector<TitleBlockField> makeTitleBlock() {
    using namespace game;
    using T = TitleBlock;
    // A text row has a null flag accessor and a flag row a null text accessor; readTitleBlock and
    // titleBlockEntries tell the two apart by this. Only author and name carry a def.
    std::vector<TitleBlockField> rows = {
        {kSectionMain, kKeyAuthor, K::Line, true, [](T& t) -> std::string& { return t.author; },
         nullptr, kDefaultAuthor, "Prawa autorskie"},
        {kSectionMain, kKeyName, K::Line, true, [](T& t) -> std::string& { return t.name; },
         nullptr, kDefaultName, "Nazwa gry"},
        // An address and an e-mail are no words.
        {kSectionMain, kKeyPage, K::Line, false, [](T& t) -> std::string& { return t.page; },
         nullptr, nullptr, "Strona WWW autora"},
        {kSectionMain, kKeyMail, K::Line, false, [](T& t) -> std::string& { return t.mail; },
         nullptr, nullptr, "E-mail autora"},
        {kSectionMain, kKeyHeaderLines[0], K::Line, true,
         [](T& t) -> std::string& { return t.header[0]; }, nullptr, nullptr, "Nagłówek, linia 1"},
        {kSectionMain, kKeyHeaderLines[1], K::Line, true,
         [](T& t) -> std::string& { return t.header[1]; }, nullptr, nullptr, "Nagłówek, linia 2"},
        {kSectionMain, kKeyHeaderLines[2], K::Line, true,
         [](T& t) -> std::string& { return t.header[2]; }, nullptr, nullptr, "Nagłówek, linia 3"},
        {kSectionMain, kKeyHeaderShown, K::Flag, false, nullptr,
         [](T& t) -> bool& { return t.headerShown; }, nullptr, "Nagłówek obecny"},
    };
    // The ten logo lambdas below are written out by hand, so this stops the build if the count
    // changes without them.
    static_assert(kLogoLines == 10);
    using Text = std::string& (*)(T&);
    // A lambda cannot carry an index and still convert to a plain function pointer, hence one
    // lambda per element.
    const Text logo[kLogoLines] = {
        [](T& t) -> std::string& { return t.logo[0]; },
        [](T& t) -> std::string& { return t.logo[1]; },
        [](T& t) -> std::string& { return t.logo[2]; },
        [](T& t) -> std::string& { return t.logo[3]; },
        [](T& t) -> std::string& { return t.logo[4]; },
        [](T& t) -> std::string& { return t.logo[5]; },
        [](T& t) -> std::string& { return t.logo[6]; },
        [](T& t) -> std::string& { return t.logo[7]; },
        [](T& t) -> std::string& { return t.logo[8]; },
        [](T& t) -> std::string& { return t.logo[9]; },
    };
    // logoKey numbers from 1 while the array numbers from 0. n = 3 uses logo[2], with the label
    // "Logo, linia 3".
    for (int n = 1; n <= kLogoLines; ++n)
        rows.push_back({kSectionStart, logoKey(n), K::Line, true, logo[n - 1], nullptr, nullptr,
                        "Logo, linia " + std::to_string(n)});
    const Text labels[kChoices] = {
        [](T& t) -> std::string& { return t.labels[0]; },
        [](T& t) -> std::string& { return t.labels[1]; },
        [](T& t) -> std::string& { return t.labels[2]; },
        [](T& t) -> std::string& { return t.labels[3]; },
    };
    const Text targets[kChoices] = {
        [](T& t) -> std::string& { return t.targets[0]; },
        [](T& t) -> std::string& { return t.targets[1]; },
        [](T& t) -> std::string& { return t.targets[2]; },
        [](T& t) -> std::string& { return t.targets[3]; },
    };
    // All labels come before all targets, which sets the order Save writes them in.
    for (int i = 0; i < kChoices; ++i)
        rows.push_back({kSectionStart, kKeyChoiceLabels[i], K::Line, true, labels[i], nullptr,
                        nullptr, choiceLabel(i)});
    // Targets are not reader text, so spelling never checks paragraph numbers.
    for (int i = 0; i < kChoices; ++i)
        rows.push_back({kSectionStart, kKeyChoiceTargets[i], K::Target, false, targets[i], nullptr,
                        nullptr, targetLabel(i)});
    return rows;
}

std::vector<ParagraphField> makeParagraph() {
    using namespace game;
    using P = Paragraph;
    // A nullptr section stands for whichever paragraph section the caller names. No row has a def,
    // so readParagraph's empty default applies.
    std::vector<ParagraphField> rows = {
        {nullptr, kKeyText, K::Text, true, [](P& p) -> std::string& { return p.text; }, nullptr,
         nullptr, "Treść"},
        {nullptr, kKeyAdd, K::Line, true, [](P& p) -> std::string& { return p.add; }, nullptr,
         nullptr, "Ekwipunek - dodaj"},
        {nullptr, kKeyRemove1, K::Line, true, [](P& p) -> std::string& { return p.remove1; },
         nullptr, nullptr, "Ekwipunek - usuń 1"},
        {nullptr, kKeyRemove2, K::Line, true, [](P& p) -> std::string& { return p.remove2; },
         nullptr, nullptr, "Ekwipunek - usuń 2"},
    };
    using Text = std::string& (*)(P&);
    const Text labels[kChoices] = {
        [](P& p) -> std::string& { return p.labels[0]; },
        [](P& p) -> std::string& { return p.labels[1]; },
        [](P& p) -> std::string& { return p.labels[2]; },
        [](P& p) -> std::string& { return p.labels[3]; },
    };
    const Text targets[kChoices] = {
        [](P& p) -> std::string& { return p.targets[0]; },
        [](P& p) -> std::string& { return p.targets[1]; },
        [](P& p) -> std::string& { return p.targets[2]; },
        [](P& p) -> std::string& { return p.targets[3]; },
    };
    for (int i = 0; i < kChoices; ++i)
        rows.push_back({nullptr, kKeyChoiceLabels[i], K::Line, true, labels[i], nullptr, nullptr,
                        choiceLabel(i)});
    for (int i = 0; i < kChoices; ++i)
        rows.push_back({nullptr, kKeyChoiceTargets[i], K::Target, false, targets[i], nullptr,
                        nullptr, targetLabel(i)});
    return rows;
}

// A linear search that returns the first row whose key matches, or nullptr.
template <class Row> const Row* rowOf(const std::vector<Row>& rows, std::string_view key) {
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [key](const Row& row) { return sameName(row.key, key); });
    return at == rows.end() ? nullptr : &*at;
}

} // namespace

const std::vector<TitleBlockField>& titleBlockFields() {
    // Built on the first call only, with thread-safe initialisation. The vector lives until the
    // program ends, so row pointers from the lookups stay valid.
    static const std::vector<TitleBlockField> rows = makeTitleBlock();
    return rows;
}

const std::vector<ParagraphField>& paragraphFields() {
    static const std::vector<ParagraphField> rows = makeParagraph();
    return rows;
}

const TitleBlockField* titleBlockField(std::string_view key) {
    return rowOf(titleBlockFields(), key);
}

const ParagraphField* paragraphField(std::string_view key) {
    return rowOf(paragraphFields(), key);
}

std::string fieldLabel(std::string_view key) {
    // The paragraph table is tried first, so choice keys, present in both tables under the same
    // labels, resolve there. "Nazwa" is found in the title block, and an unknown "Foo" comes back
    // as "Foo".
    if (const ParagraphField* row = paragraphField(key))
        return row->label;
    if (const TitleBlockField* row = titleBlockField(key))
        return row->label;
    return std::string(key);
}

std::string flagText(bool set) {
    return set ? "1" : "0";
}

bool isReaderText(std::string_view section, std::string_view key) {
    const bool main = sameName(section, game::kSectionMain);
    const auto& rows = titleBlockFields();
    // A title block row counts only when it is reader text and matches both section and key.
    // ("Glowne", "Text") matches nothing and, being the main section, gives false. ("0",
    // "PierwszaNr") matches a non-reader row, so it falls through to the paragraph table, where
    // that row is not reader text either.
    const bool titleBlock = std::any_of(rows.begin(), rows.end(), [&](const TitleBlockField& row) {
        return row.reader && sameName(row.section, section) && sameName(row.key, key);
    });
    if (titleBlock || main)
        return titleBlock;
    // The start screen is read as a paragraph too.
    const ParagraphField* row = paragraphField(key);
    // A key the paragraph table lacks gives false, as ("12", "Autor") does.
    return row && row->reader;
}

} // namespace velmora::editor
