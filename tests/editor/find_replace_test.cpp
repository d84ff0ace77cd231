// Find and replace over a whole game (FindReplace.h): which fields are searched, Polish case
// folding, whole words, the replacement's bytes, its refusals, and the undo record.
#include "FindReplace.h"

#include "Cp1250.h"
#include "FieldTable.h"
#include "FileBytes.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace velmora;
using namespace velmora::findtext;

namespace {

// UTF-8 source text as the Windows-1250 bytes a game file holds.
std::string w(std::string_view utf8) {
    return *cp1250::fromUtf8(utf8);
}

// A small game touching every searched field once, with "smok" in each, and traps that must not
// be found: a target, the date, a duplicate section, a key twice, a section the player never
// reads.
std::string game() {
    return w("[Glowne]\r\n"
             "Nazwa=Smocza góra smok\r\n"
             "Autor=Ala smok\r\n"
             "StronaWWW=smok.invalid\r\n"
             "EMail=smok@invalid\r\n"
             "Naglowek1=Nagłówek smok\r\n"
             "Naglowek2=\r\n"
             "Naglowek3=\r\n"
             "Data=smok\r\n"
             "[0]\r\n"
             "Linia3=   smok   \r\n"
             "Pierwsza=Idź do smok\r\n"
             "PierwszaNr=1\r\n"
             "[1]\r\n"
             "Text=Tu śpi smok, a SMOK chrapie. Smoki i smokŁ to nie smok.\r\n"
             "Text=drugi wpis smok\r\n"
             "Pierwsza=Obudź smoka\r\n"
             "PierwszaNr=2\r\n"
             "Dodaj=łuska smok\r\n"
             "Usun1=smok\r\n"
             "Usun2=ŁÓDŹ smok\r\n"
             "[2]\r\n"
             "Text=Łódź i ŁÓDŹ i łÓdŹ\r\n"
             "Czwarta=smok\r\n"
             "CzwartaNr=-1\r\n"
             "[007]\r\n"
             "Text=smok\r\n"
             "[1]\r\n"
             "Text=smok\r\n");
}

Query query(std::string text, bool ignoreCase = false, bool wholeWord = false,
            std::string field = {}) {
    Query q;
    q.text = std::move(text);
    q.ignoreCase = ignoreCase;
    q.wholeWord = wholeWord;
    q.field = std::move(field);
    return q;
}

std::vector<std::string> places(const std::vector<Match>& matches) {
    std::vector<std::string> out;
    for (const auto& m : matches)
        out.push_back(m.section + ":" + m.field + ":" + std::to_string(m.offset));
    return out;
}

struct FindCase {
    std::string name;
    std::string text; // UTF-8
    bool ignoreCase, wholeWord;
    std::string field;
    std::vector<std::string> expected;
};
std::ostream& operator<<(std::ostream& os, const FindCase& c) {
    return os << c.name;
}

class FindTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTable, findsExactlyTheseMatches) {
    const auto& c = GetParam();
    Query q{w(c.text), c.ignoreCase, c.wholeWord, c.field};
    EXPECT_EQ(places(findInGame(game(), q)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Game, FindTable,
    ::testing::Values(
        FindCase{"exact_every_field",
                 "smok",
                 false,
                 false,
                 "",
                 {"Glowne:Nazwa:12", "Glowne:Autor:4", "Glowne:StronaWWW:0", "Glowne:EMail:0",
                  "Glowne:Naglowek1:9", "0:Linia3:3", "0:Pierwsza:7", "1:Text:7", "1:Text:37",
                  "1:Text:50", "1:Pierwsza:6", "1:Dodaj:6", "1:Usun1:0", "1:Usun2:5",
                  "2:Czwarta:0"}},
        FindCase{"one_field", "smok", false, false, "dodaj", {"1:Dodaj:6"}},
        FindCase{"start_screen_label_field",
                 "smok",
                 false,
                 false,
                 "Pierwsza",
                 {"0:Pierwsza:7", "1:Pierwsza:6"}},
        FindCase{"whole_words", "smok", false, true, "Text", {"1:Text:7", "1:Text:50"}},
        FindCase{"ignore_case_ascii",
                 "smok",
                 true,
                 true,
                 "Text",
                 {"1:Text:7", "1:Text:15", "1:Text:50"}},
        FindCase{"polish_letters_fold",
                 "łódź",
                 true,
                 false,
                 "",
                 {"1:Usun2:0", "2:Text:0", "2:Text:7", "2:Text:14"}},
        FindCase{"polish_letters_exact", "ŁÓDŹ", false, false, "", {"1:Usun2:0", "2:Text:7"}},
        FindCase{"polish_capital_folds_at_a_word_end", "smokł", true, true, "Text", {"1:Text:37"}},
        FindCase{"nothing", "wąż", true, false, "", {}},
        FindCase{"empty_text_finds_nothing", "", false, false, "", {}}),
    [](const auto& info) { return info.param.name; });

TEST(Find, contextIsCutAroundTheMatch) {
    const std::string text(100, 'x');
    const auto bytes = "[1]\r\nText=" + text + "smok" + text + "\r\n";
    const auto m = findInGame(bytes, query("smok"));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].before, std::string(kContext, 'x'));
    EXPECT_EQ(m[0].after, std::string(kContext, 'x'));
    EXPECT_EQ(contextLine(m[0], "SMOK"),
              "\x85" + std::string(kContext, 'x') + "SMOK" + std::string(kContext, 'x') + "\x85");
    EXPECT_EQ(m[0].line, 2);
    EXPECT_EQ(m[0].paragraph, 1);
}

TEST(Find, fieldNamesFoldAndUnknownOnesAreNone) {
    EXPECT_EQ(fieldNamed("TEXT"), "Text");
    EXPECT_EQ(fieldNamed(" linia10 "), "Linia10");
    EXPECT_EQ(fieldNamed("PierwszaNr"), std::nullopt);
    EXPECT_EQ(fieldNamed("Data"), std::nullopt);
}

// Every field of the editor's tables holds "smok" in its section: find reports each text (a line
// or the paragraph's text) once and no target or flag, and the field list offers the same texts.
TEST(Find, searchesEveryTextOfTheFieldTablesAndNothingElse) {
    std::string file;
    std::vector<std::string> expected;
    std::vector<std::string> keys;
    const auto add = [&](const std::string& section, const std::string& key,
                         editor::FieldKind kind) {
        file += key + "=smok\r\n";
        if (kind == editor::FieldKind::Line || kind == editor::FieldKind::Text) {
            expected.push_back(section + ":" + key + ":0");
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    };
    std::string section;
    for (const auto& row : editor::titleBlockFields()) {
        if (row.section != section) {
            section = row.section;
            file += "[" + section + "]\r\n";
        }
        add(section, row.key, row.kind);
    }
    file += "[12]\r\n";
    for (const auto& row : editor::paragraphFields())
        add("12", row.key, row.kind);
    std::vector<std::string> found = places(findInGame(file, query("smok")));
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    std::vector<std::string> offered = searchableFields();
    std::sort(offered.begin(), offered.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(offered, keys);
}

// Inside a section, matches come in reading order whatever order the file's keys are in (the
// editor saves the author before the name, and what a paragraph adds before its choices).
TEST(Find, reportsASectionInReadingOrder) {
    const std::string file = "[Glowne]\r\nNaglowek2=smok\r\nAutor=smok\r\nNazwa=smok\r\n"
                             "[0]\r\nDruga=smok\r\nLinia4=smok\r\n"
                             "[3]\r\nUsun2=smok\r\nCzwarta=smok\r\nText=smok\r\n";
    EXPECT_EQ(places(findInGame(file, query("smok"))),
              (std::vector<std::string>{"Glowne:Nazwa:0", "Glowne:Autor:0", "Glowne:Naglowek2:0",
                                        "0:Linia4:0", "0:Druga:0", "3:Text:0", "3:Czwarta:0",
                                        "3:Usun2:0"}));
}

TEST(Replace, changesOnlyTheMatchedValuesAndKeepsEveryOtherByte) {
    const std::string before = "; note\n[1]\nText=a smok, smok!\nPierwsza=smok\nPierwszaNr=1\n"
                               "[2]\r\nText=nic\r\n";
    const auto plan = planReplace(before, query("smok"), w("wąż"));
    EXPECT_EQ(plan.changes.size(), 3u);
    EXPECT_EQ(plan.result, w("; note\n[1]\nText=a wąż, wąż!\nPierwsza=wąż\nPierwszaNr=1\n"
                             "[2]\r\nText=nic\r\n"));
}

TEST(Replace, onlyTheChosenMatches) {
    const std::string before = "[1]\r\nText=smok smok smok\r\n[2]\r\nText=smok\r\n";
    const std::vector<bool> chosen{false, true, false, true};
    const auto plan = planReplace(before, query("smok"), "kot", &chosen);
    EXPECT_EQ(plan.result, "[1]\r\nText=smok kot smok\r\n[2]\r\nText=kot\r\n");
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].match.offset, 5u);
    const std::vector<bool> wrongLength{true};
    EXPECT_THROW(planReplace(before, query("smok"), "kot", &wrongLength), ReplaceError);
}

TEST(Replace, ignoringCaseReplacesEveryFormWithTheNewText) {
    const auto plan = planReplace(game(), query(w("łódź"), true, true, "Text"), "X");
    EXPECT_NE(plan.result.find("Text=X i X i X\r\n"), std::string::npos);
}

class RefusedReplacement : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedReplacement, lineBreaksAreRefusedAndNothingIsWritten) {
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, game());
    EXPECT_THROW(replaceInFile(path, query("smok"), GetParam()), ReplaceError);
    EXPECT_THROW(planReplace(game(), query("smok"), GetParam()), ReplaceError);
    EXPECT_EQ(readFileBytes(path), game());
}

INSTANTIATE_TEST_SUITE_P(Breaks, RefusedReplacement,
                         ::testing::Values("a\nb", "a\rb", "\r\n[2]", "x\n[Glowne]\nNazwa=y"));

TEST(Replace, inFileWritesOnceAndUndoRestoresTheBytes) {
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, game());
    const auto done = replaceInFile(path, query("smok", false, true), "wilk");
    ASSERT_TRUE(done.undo);
    EXPECT_EQ(readFileBytes(path), done.plan.result);
    EXPECT_EQ(done.undo->before, game());
    undoReplace(*done.undo);
    EXPECT_EQ(readFileBytes(path), game());
}

TEST(Replace, undoIsRefusedWhenTheFileChangedSince) {
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, game());
    const auto done = replaceInFile(path, query("smok"), "wilk");
    ASSERT_TRUE(done.undo);
    ProfileStore(path).WriteString("5", "Text", "nowy paragraf");
    const auto written = readFileBytes(path);
    try {
        undoReplace(*done.undo);
        FAIL() << "undo went through";
    } catch (const ReplaceError& e) {
        EXPECT_NE(std::string(e.what()).find("zmienił się"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFileBytes(path), written);
}

TEST(Replace, refusedWhenTheFileIsNotWhatTheCallerSearched) {
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, game());
    const std::string stale = game() + "[9]\r\nText=x\r\n";
    EXPECT_THROW(replaceInFile(path, query("smok"), "wilk", nullptr, &stale), ReplaceError);
    EXPECT_EQ(readFileBytes(path), game());
}

TEST(Replace, nothingFoundWritesNothingAndGivesNoUndo) {
    TempFolder folder;
    const auto path = folder.file("gra.pgt");
    writeFileAtomic(path, game());
    const auto done = replaceInFile(path, query("jednorożec"), "wilk");
    EXPECT_TRUE(done.plan.changes.empty());
    EXPECT_FALSE(done.undo);
}

} // namespace
