// Spell checking: which words are looked at, the Polish dictionary, the game's and the user's
// word lists, the fields of a game that are checked, and the checker's rule "pisownia".
#include "Checker.h"
#include "Cp1250.h"
#include "Dictionary.h"
#include "FileBytes.h"
#include "GameSpelling.h"
#include "ProfileStore.h"
#include "SpellText.h"
#include "Spelling.h"
#include "WordList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace velmora::spell {
namespace {

namespace fs = std::filesystem;

// The spell functions take Windows-1250 bytes, so tests write their words in UTF-8 and convert
// them here. The result of fromUtf8 is dereferenced directly, so every literal passed in must be
// convertible to Windows-1250.
std::string cp(const std::string& utf8) {
    return *cp1250::fromUtf8(utf8);
}

// The Polish dictionary, loaded once for every test of the program (the test command installs
// hunspell-pl).
std::shared_ptr<const Dictionary> polish() {
    // A function-local static is built on the first call only. The dictionary load therefore
    // happens once, and every later test receives the same shared pointer.
    static const auto dictionary = Dictionary::shared(kDefaultLanguage);
    return dictionary;
}

// Points the per-user data folder at a fresh folder for the test, so the user's own word list is
// never read or written.
class UserFolder {
public:
    // The old value is saved before it is overwritten. An unset variable is recorded as an empty
    // string, so both unset and set-to-empty come back unset from the destructor.
    UserFolder() : m_old(std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "") {
        ::setenv("XDG_DATA_HOME", m_folder.file("data").c_str(), 1);
    }
    // The destructor body runs before the members are destroyed, so the variable is restored while
    // the temporary folder still exists.
    ~UserFolder() {
        if (m_old.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    }
    // Tests use this folder to build the paths they expect under its "data" subfolder.
    const TempFolder& folder() const { return m_folder; }

private:
    // This member is declared first, so it exists before the constructor body builds the new
    // XDG_DATA_HOME from it.
    TempFolder m_folder;
    std::string m_old;
};

// ---- Which words are checked

struct WordsCase {
    // The instantiation's name lambda returns this as the gtest name, so it must contain only
    // letters, digits and underscores.
    std::string name;
    std::string text; // UTF-8
    // These are the expected words in UTF-8, in the order they occur in the text.
    std::vector<std::string> words;
};

// Failure messages print the case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const WordsCase& c) {
    return os << c.name;
}

class WordsToCheck : public ::testing::TestWithParam<WordsCase> {};

// wordsToCheck returns offset/length spans into the Windows-1250 text. Each Polish letter is one
// byte there, so the spans are converted back to UTF-8 before being compared.
TEST_P(WordsToCheck, AreTheRunsOfLettersNotSkipped) {
    const std::string text = cp(GetParam().text);
    std::vector<std::string> words;
    for (const auto& w : wordsToCheck(text))
        words.push_back(cp1250::toUtf8(text.substr(w.offset, w.length)));
    EXPECT_EQ(words, GetParam().words);
}

// A hyphen splits a word, but an apostrophe does not. Tokens with digits, single letters, Roman
// numerals and addresses are skipped. "XIVX" is not a valid numeral, so it is still checked.
INSTANTIATE_TEST_SUITE_P(
    Text, WordsToCheck,
    ::testing::ValuesIn(std::vector<WordsCase>{
        {"PolishLetters", "Zażółć gęślą jaźń.", {"Zażółć", "gęślą", "jaźń"}},
        {"InventoryBrackets", "[złoty klucz][mapa]", {"złoty", "klucz", "mapa"}},
        {"HeaderFrame", "*** ZAMEK ***", {"ZAMEK"}},
        {"Hyphen", "biało-czerwony", {"biało", "czerwony"}},
        {"Apostrophe", "O'Brien mówi", {"O'Brien", "mówi"}},
        {"NumbersAndDigits", "w 2024 roku 2x K9 10m", {"roku"}},
        {"OneLetter", "a w z kot", {"kot"}},
        {"Roman", "Rozdział XIV i MCM, ale XIVX", {"Rozdział", "ale", "XIVX"}},
        {"Addresses",
         "pisz: autor@przyklad.pl albo www.przyklad.pl, http://x.pl/strona ok",
         {"pisz", "albo", "ok"}},
        {"Empty", "", {}},
    }),
    [](const auto& info) { return info.param.name; });

// Both functions work on Windows-1250 bytes, so this checks that the Polish letters are mapped and
// not just ASCII.
TEST(SpellText, LetterCaseCoversPolishLetters) {
    EXPECT_EQ(cp1250::toUtf8(toUpper(cp("zażółć gęślą jaźń"))), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(cp1250::toUtf8(toLower(cp("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"))), "zażółć gęślą jaźń");
}

// ---- The Polish dictionary

struct PolishCase {
    std::string word;
    // This is true when the dictionary should accept the word.
    bool correct;
};

std::ostream& operator<<(std::ostream& os, const PolishCase& c) {
    return os << c.word;
}

class PolishWords : public ::testing::TestWithParam<PolishCase> {};

TEST_P(PolishWords, AreKnownOrNot) {
    // The word is converted to Windows-1250 before the lookup, and it is printed on failure.
    EXPECT_EQ(polish()->knows(cp(GetParam().word)), GetParam().correct) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Dictionary, PolishWords,
                         ::testing::ValuesIn(std::vector<PolishCase>{
                             // Inflected forms.
                             {"zamek", true},
                             {"zamkiem", true},
                             {"zamkowi", true},
                             {"kotów", true},
                             {"czytaliśmy", true},
                             {"najpiękniejszy", true},
                             // Capitalised and in capitals.
                             {"Zamek", true},
                             {"ZAMEK", true},
                             {"Gżegżółka", true},
                             // Every Polish letter.
                             {"źdźbło", true},
                             {"ŹDŹBŁO", true},
                             {"gęślą", true},
                             {"jaźń", true},
                             {"łodzią", true},
                             {"zażółcona", true},
                             {"ślimaków", true},
                             // Misspelt.
                             {"smokk", false},
                             {"ksiązka", false},
                             {"mórze", false},
                             {"żułw", false},
                             {"ZAMKKU", false},
                         }),
                         [](const auto& info) {
                             // Each byte of a UTF-8 Polish letter is non-ASCII, so it becomes '_'
                             // under the default C locale. For example, "źdźbło" at index 9 gives
                             // "__d__b__o9". The appended index keeps every name unique.
                             std::string name;
                             for (const unsigned char c : info.param.word)
                                 name += std::isalnum(c) ? static_cast<char>(c) : '_';
                             return name + std::to_string(info.index);
                         });

TEST(Dictionary, SuggestsTheWordMeant) {
    // Suggestions come back as Windows-1250 strings, so the expected word is converted before it
    // is searched for.
    const auto suggestions = polish()->suggest(cp("smokk"));
    ASSERT_FALSE(suggestions.empty());
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), cp("smok")), suggestions.end());
    // The second argument caps the number of suggestions, here at two.
    EXPECT_LE(polish()->suggest(cp("smokk"), 2).size(), 2u);
}

TEST(Dictionary, NoneInstalledIsSaidWithThePackage) {
    TempFolder empty;
    // Folders that hold no dictionary files give no result.
    EXPECT_FALSE(findDictionary("pl_PL", {empty.file("a"), empty.file("b")}));
    // The message must name both the package to install and the folders that were searched.
    const std::string text = missingDictionaryText("pl_PL", {empty.file("a")});
    EXPECT_NE(text.find("hunspell-pl"), std::string::npos) << text;
    EXPECT_NE(text.find(empty.file("a")), std::string::npos) << text;
}

TEST(Dictionary, IsFoundByLanguageRegionOrPath) {
    TempFolder folder;
    // These are hunspell's two files. The .dic file's first line is its word count, and the .aff
    // file declares the UTF-8 encoding.
    writeBytes(folder.file("pl_PL.aff"), "SET UTF-8\n");
    writeBytes(folder.file("pl_PL.dic"), "1\nsmok\n");
    // A missing search folder is passed over, and the lookup goes on to the next one.
    const auto byName = findDictionary("pl_PL", {folder.file("none"), folder.file("")});
    ASSERT_TRUE(byName);
    EXPECT_EQ(fs::path(byName->affix).filename(), "pl_PL.aff");
    // A bare language code also finds the regional dictionary.
    const auto bare = findDictionary("pl", {folder.file("")});
    ASSERT_TRUE(bare);
    EXPECT_EQ(fs::path(bare->wordsFile).filename(), "pl_PL.dic");
    // A full path without an extension is taken as the dictionary itself, with no search folders
    // needed.
    EXPECT_TRUE(findDictionary(folder.file("pl_PL"), {}));
    EXPECT_FALSE(findDictionary("de_DE", {folder.file("")}));
    // A UTF-8 dictionary of our own: its words in and out as Windows-1250.
    const Dictionary small(*byName);
    // Windows-1250 words are looked up in a UTF-8 dictionary. "smok" is ASCII, so it reads the
    // same in both encodings.
    EXPECT_TRUE(small.knows("smok"));
    EXPECT_FALSE(small.knows("smokk"));
}

// ---- Word lists

TEST(WordList, GameListIsNamedAsTheGameAndNeverIsIt) {
    // The extension is replaced whatever its case, and ".dic" is added when there is none. An
    // existing ".dic" gets a second one, so the word list path never equals the game file.
    EXPECT_EQ(gameWordListPath("/g/wyprawa.pgt"), "/g/wyprawa.dic");
    EXPECT_EQ(gameWordListPath("/g/Wyprawa.PGT"), "/g/Wyprawa.dic");
    EXPECT_EQ(gameWordListPath("/g/wyprawa"), "/g/wyprawa.dic");
    EXPECT_EQ(gameWordListPath("/g/gra.dic"), "/g/gra.dic.dic");
}

TEST(WordList, UserListHonoursXdgDataHome) {
    const UserFolder user;
    // The list lives at XDG_DATA_HOME plus "/velmora/slowa.dic".
    EXPECT_EQ(userWordListPath(), user.folder().file("data") + "/velmora/slowa.dic");
}

TEST(WordList, AcceptsAsHunspellDoesForItsOwnWords) {
    TempFolder folder;
    // The file starts with a UTF-8 BOM and has CRLF endings, blanks around a word and an empty
    // line. None of these may end up in the stored words.
    writeBytes(folder.file("w.dic"), "\xEF\xBB\xBFMrokwiec\r\n  smoczyca  \n\nMcKay\n");
    const WordList list(folder.file("w.dic"));
    // A lower-case entry also accepts its capitalised and all-caps forms. An entry with capitals
    // accepts only its own spelling and its all-caps form.
    for (const char* yes :
         {"Mrokwiec", "MROKWIEC", "smoczyca", "Smoczyca", "SMOCZYCA", "McKay", "MCKAY"})
        EXPECT_TRUE(list.accepts(cp(yes))) << yes;
    // Lower-casing an entry or mixing its case the other way is rejected, and so is a word that is
    // not in the list.
    for (const char* no : {"mrokwiec", "smoczycA", "Mckay", "mckay", "smok"})
        EXPECT_FALSE(list.accepts(cp(no))) << no;
}

TEST(WordList, AddWritesUtf8LinesAndKeepsTheRest) {
    TempFolder folder;
    const std::string path = folder.file("wyprawa.dic");
    // The file has no final newline, so add must start a new line before appending.
    writeBytes(path, "Mrokwiec");
    WordList list(path);
    list.add(cp("Żmijowiec"));
    // Adding the same word a second time writes nothing.
    list.add(cp("Żmijowiec"));
    EXPECT_EQ(readBytes(path), "Mrokwiec\nŻmijowiec\n");
    EXPECT_TRUE(list.accepts(cp("Żmijowiec")));
    // The list is written as UTF-8 although add was given Windows-1250, and a fresh WordList reads
    // it back.
    EXPECT_TRUE(WordList(path).accepts(cp("ŻMIJOWIEC")));
    // A word with a blank, or an empty word, is refused.
    EXPECT_THROW(list.add(cp("dwa słowa")), std::invalid_argument);
    EXPECT_THROW(list.add(""), std::invalid_argument);
}

TEST(WordList, AddNeverWritesThroughAPlantedLink) {
    TempFolder folder;
    const std::string target = folder.file("elsewhere.txt");
    writeBytes(target, "not yours\n");
    const std::string path = folder.file("wyprawa.dic");
    // The list's path is a symbolic link to another file.
    fs::create_symlink(target, path);
    WordList list(path);
    list.add("smok");
    // After add, the link's target is untouched. The path becomes a regular file holding only the
    // new word, without the target's old content.
    EXPECT_EQ(readBytes(target), "not yours\n");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(readBytes(path), "smok\n");
}

TEST(WordList, RefusesToAddToAGameFile) {
    TempFolder folder;
    const std::string path = folder.file("x.dic");
    // The content begins with a section header, as a game file does.
    const std::string game = "[Glowne]\r\nNazwa=x\r\n";
    writeBytes(path, game);
    WordList list(path);
    EXPECT_THROW(list.add("smok"), WriteError);
    // The refusal leaves the file unchanged byte for byte.
    EXPECT_EQ(readBytes(path), game);
}

TEST(WordList, UserListFolderIsMadeWhenMissing) {
    const UserFolder user;
    WordList list(userWordListPath());
    // Missing folders on the way to the user list are created by add.
    list.add("smok");
    EXPECT_EQ(readBytes(userWordListPath()), "smok\n");
}

// ---- One game's spelling

TEST(Spelling, GameUserAndIgnoredWordsCountAsCorrect) {
    // Words added for all games go to the temporary user list, not the real one.
    const UserFolder user;
    TempFolder folder;
    const std::string game = folder.file("wyprawa.pgt");
    // The game's word list sits beside the game path. The .pgt file itself is never created.
    writeBytes(folder.file("wyprawa.dic"), "Mrokwiec\n");
    Spelling spelling(polish(), game);
    EXPECT_TRUE(spelling.correct("Mrokwiec"));
    EXPECT_FALSE(spelling.correct("Zgrzytek"));
    spelling.addForAllGames("Zgrzytek");
    // The user list is shared, so a Spelling for a different game accepts the word.
    EXPECT_TRUE(Spelling(polish(), folder.file("inna.pgt")).correct("Zgrzytek"));
    EXPECT_FALSE(spelling.correct("smokk"));
    spelling.ignore("smokk");
    EXPECT_TRUE(spelling.correct("smokk"));
    // ignore only changes this object, so a fresh Spelling still rejects the word.
    EXPECT_FALSE(Spelling(polish(), game).correct("smokk")); // "Pomiń" writes nothing
    spelling.addToGame("Wrzoskrzyd");
    EXPECT_EQ(readBytes(folder.file("wyprawa.dic")), "Mrokwiec\nWrzoskrzyd\n");
    // Another game does not know this game's words.
    EXPECT_FALSE(Spelling(polish(), folder.file("inna.pgt")).correct("Wrzoskrzyd"));
}

TEST(Spelling, GameWithoutPathHasNoListToAddTo) {
    const UserFolder user;
    // An empty game path has no game word list beside it.
    Spelling spelling(polish(), "");
    EXPECT_FALSE(spelling.hasGameList());
    EXPECT_THROW(spelling.addToGame("smok"), WriteError);
}

// ---- The fields of a game

TEST(GameSpelling, ChecksWhatThePlayerShowsAndSkipsTheRest) {
    const UserFolder user;
    const std::string game = std::string(VELMORA_TEST_DATA) + "/spell/wyprawa.pgt";
    const Spelling spelling(polish(), game);
    // Each finding gives the section, the key, the line in the file and the misspelt word. A word
    // that is misspelt in several fields is reported once for each field.
    const auto found = misspellingsOf(GameScan(readBytes(game)), spelling);
    const std::vector<Misspelling> expected{
        {"Glowne", "Naglowek1", 6, "ZAMKKU"}, {"0", "Linia3", 14, "smokk"},
        {"1", "Text", 20, "kluczz"},          {"1", "Dodaj", 21, "kluczz"},
        {"2", "Usun1", 27, "kluczz"},
    };
    EXPECT_EQ(found, expected);
}

TEST(GameSpelling, CheckerRuleIsPisowniaAndOnlyWhenAsked) {
    const UserFolder user;
    const std::string game = std::string(VELMORA_TEST_DATA) + "/spell/wyprawa.pgt";
    const std::string bytes = readBytes(game);
    // With no options, checkGame makes no spelling findings at all.
    for (const auto& f : check::checkGame(bytes))
        EXPECT_NE(f.rule, check::Rule::Spelling);
    const Spelling spelling(polish(), game);
    check::Options options;
    // The options keep a raw pointer, so spelling must outlive the checkGame call below.
    options.spelling = &spelling;
    std::vector<int> lines;
    for (const auto& f : check::checkGame(bytes, options))
        if (f.rule == check::Rule::Spelling) {
            lines.push_back(f.line);
            EXPECT_EQ(f.severity, check::Severity::Warning);
            EXPECT_STREQ(check::ruleName(f.rule), "pisownia");
        }
    // The spelling findings keep the same lines that misspellingsOf reported.
    EXPECT_EQ(lines, (std::vector<int>{6, 14, 20, 21, 27}));
}

} // namespace
} // namespace velmora::spell
