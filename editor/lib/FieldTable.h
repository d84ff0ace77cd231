// The fields of the editor's two models, each listed once: the title block (sections "Glowne" and
// "0", TitleBlock) and the paragraph (its own section, Paragraph). A row names the file's key,
// the member that holds its value, its kind and whether the reader sees its text. Every reader of
// fields walks these tables: the pages bind their widgets by key, EditorData reads and writes the
// file in the tables' order, spelling checks the texts the reader sees, find and replace and
// recovery name fields by their labels, and a check box's value is written one way (flagText).
// Adding a field is one row.
#pragma once

#include "EditorData.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::editor {

enum class FieldKind {
    Line,   // one line of text
    Text,   // the paragraph's text, typed over several lines and kept as one
    Target, // a choice's target: a paragraph number
    Flag,   // a check box: "1" or "0" in the file
};

template <class Model> struct FieldRow {
    const char* section; // "Glowne" or "0" of the title block; nullptr: the paragraph's section
    std::string key;     // the file's key
    FieldKind kind;
    bool reader;                  // the reader sees this text (so it is spell checked)
    std::string& (*text)(Model&); // the member of a text field; nullptr for a flag
    bool& (*flag)(Model&);        // the member of a flag; nullptr for a text
    const char* def = nullptr;    // what Open shows when the key is missing; nullptr: ""
    std::string label;            // its Polish name, as its page labels it (UTF-8)
};

using TitleBlockField = FieldRow<TitleBlock>;
using ParagraphField = FieldRow<Paragraph>;

// Every field of the title block, in the order Save writes them ("Data" is no field: Save adds
// it last).
const std::vector<TitleBlockField>& titleBlockFields();
// Every field of a paragraph, in the order Save paragraph writes them.
const std::vector<ParagraphField>& paragraphFields();

// The row of `key` (compared as the file compares names); nullptr when the model has none.
const TitleBlockField* titleBlockField(std::string_view key);
const ParagraphField* paragraphField(std::string_view key);

// The label of the field whose file key is `key` ("Treść", "Nazwa gry", "Logo, linia 3", "Wybór
// 2", "Cel wyboru 2"); a choice's keys are named alike in both models. The key itself for a key
// no model has. Where the author meets a field by name (find, recovery), this names it.
std::string fieldLabel(std::string_view key);

// A flag as the file writes it: "1" or "0" (read back by velmora::flagValue, the store's rule).
std::string flagText(bool set);

// Whether the reader sees the text of `key` in section `section` of a game file: what spelling
// checks. `section` is matched as the file matches names; any section but "Glowne" and "0" is a
// paragraph.
bool isReaderText(std::string_view section, std::string_view key);

} // namespace velmora::editor
