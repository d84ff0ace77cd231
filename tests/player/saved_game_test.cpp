// The saved game: Save, moves, Load; a missing file; values Save never writes; names that would
// leave the side-file folder.
#include "Colours.h"
#include "GameFormat.h"
#include "GameLines.h"
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using velmora::Engine;
using velmora::ProfileStore;
using velmora::testing::readAll;
using velmora::testing::TempFolder;
using velmora::testing::writeLines;
namespace saved = velmora::saved;

namespace {

// Paragraph 0 is the start screen, and its second choice leads to -2, which loads the saved game.
// Paragraph 1 adds "lamp" and paragraph 2 adds ", rope". Since 1 and 2 lead to each other,
// repeated moves keep appending their additions.
const char* const kGame = "[Glowne]\n"
                          "Nazwa=Zamek\n"
                          "Naglowek=0\n"
                          "[0]\n"
                          "Linia1=ZAMEK\n"
                          "Pierwsza=Nowa gra\n"
                          "PierwszaNr=1\n"
                          "Druga=Wczytaj\n"
                          "DrugaNr=-2\n"
                          "[1]\n"
                          "Text=Brama.\n"
                          "Dodaj=lamp\n"
                          "Pierwsza=Dalej\n"
                          "PierwszaNr=2\n"
                          "[2]\n"
                          "Text=Dziedziniec.\n"
                          "Dodaj=, rope\n"
                          "Pierwsza=Wracaj\n"
                          "PierwszaNr=1\n";

// A game in a "game" folder and a player whose side files go to a separate "side" folder, with
// the Load hook wired as the window wires it.
class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override { open(kGame); }

    // The engine is dropped before the store it was built on is replaced. readTitleBlock runs
    // before the first paragraph so GameName is set when saves name their file.
    void open(const std::string& game) {
        m_engine.reset();
        m_store = std::make_unique<ProfileStore>(writeLines(m_folder, "game/g.pgt", game));
        std::filesystem::create_directories(m_folder.file("side"));
        m_engine = std::make_unique<Engine>(*m_store);
        m_engine->readTitleBlock();
        // The hook counts its calls, so a test can tell a load made through a -2 choice from a
        // direct saved::load call.
        m_engine->onLoad = [this] {
            ++loads;
            saved::load(*m_engine, side());
        };
        m_engine->onEnd = [this] { ++ends; };
        m_engine->LadujParagraf(0);
    }

    // Ends in a slash because the saved file's path is built by appending the file name.
    std::string side() const { return m_folder.file("side/"); }
    Engine& engine() { return *m_engine; }

    TempFolder m_folder;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<Engine> m_engine;
    int loads = 0;
    int ends = 0;
};

// A side folder that arrives with links at the saved game's and the options' names: the saves
// replace the links with files of their own and leave what they pointed at as it was.
TEST_F(SavedGameTest, SideFilesAreNeverWrittenThroughALink) {
    // writeLines writes CRLF line ends, which is why the untouched victim reads back as "#
    // private\r\n" below.
    const std::string victim = writeLines(m_folder, "victim", "# private\n");
    std::filesystem::permissions(victim, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    const std::string saved = saved::path(side(), engine().GameName);
    const std::string options = velmora::colours::optionsPath(side());
    std::filesystem::create_symlink(victim, saved);
    std::filesystem::create_symlink(victim, options);

    // Both saves go to the names that are links at this point.
    engine().LadujParagraf(1);
    saved::save(engine(), side());
    velmora::colours::writeScheme(options, velmora::colours::Scheme{});

    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "# private\r\n");
    EXPECT_EQ(std::filesystem::status(victim).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Each link has been replaced by a regular file. Loading back gives paragraph 1, so the saved
    // game landed in the new file.
    EXPECT_FALSE(std::filesystem::is_symlink(saved));
    EXPECT_FALSE(std::filesystem::is_symlink(options));
    engine().LadujParagraf(0);
    saved::load(engine(), side());
    EXPECT_EQ(engine().CurrentParagraph, 1);
}

TEST_F(SavedGameTest, SaveWritesParagraphAndInventoryUnderTheGameName) {
    engine().LadujParagraf(1);
    saved::save(engine(), side());
    // The file is named after Nazwa "Zamek" and holds one [save] section with CRLF lines: paragraf
    // is the current paragraph and ekwipunek the inventory.
    EXPECT_EQ(readAll(side() + "Zamek.ini"), "[save]\r\nparagraf=1\r\nekwipunek=lamp\r\n");
}

// Traced: saved at 1 with "lamp". Moving to 2 appends ", rope" and back to 1 appends "lamp" again,
// giving "lamp, ropelamp". Load must set "lamp" and redraw paragraph 1 without applying its Dodaj
// a second time, so the screen equals the one at save time.
TEST_F(SavedGameTest, LoadAfterMovesRestoresTheSavedPlaceWithoutDoublingTheAddText) {
    engine().LadujParagraf(1);
    saved::save(engine(), side());
    const std::string screenAtSave = engine().screen().text();
    engine().LadujParagraf(2);
    engine().LadujParagraf(1);
    EXPECT_EQ(engine().Inventory, "lamp, ropelamp");

    saved::load(engine(), side());
    EXPECT_EQ(engine().CurrentParagraph, 1);
    EXPECT_EQ(engine().Inventory, "lamp");
    EXPECT_EQ(engine().ChoiceLabels[0], "Dalej");
    EXPECT_EQ(engine().screen().row(20), "Ekwipunek: lamp");
    EXPECT_EQ(engine().screen().text(), screenAtSave);

    // Saving again right after the load must give the same bytes, showing that load restored
    // exactly what was saved.
    const std::string file = readAll(side() + "Zamek.ini");
    saved::save(engine(), side());
    EXPECT_EQ(readAll(side() + "Zamek.ini"), file);
}

TEST_F(SavedGameTest, SavedEmptyInventoryLeavesTheRowBlankAfterLoad) {
    // The long addition in paragraph 2 wraps past row 20 into row 21, so both inventory rows must
    // be blanked when the empty inventory saved at paragraph 1 is loaded.
    open("[Glowne]\nNazwa=Zamek\n[1]\nText=a\n[2]\nText=b\nDodaj=a very long inventory text "
         "that takes more than one display line of the player's screen, and then some more\n");
    engine().LadujParagraf(1);
    saved::save(engine(), side());
    engine().LadujParagraf(2);
    ASSERT_NE(engine().screen().row(21), "");
    saved::load(engine(), side());
    EXPECT_EQ(engine().Inventory, "");
    EXPECT_EQ(engine().screen().row(20), "");
    EXPECT_EQ(engine().screen().row(21), "");
}

TEST_F(SavedGameTest, LoadWithoutASavedGameGivesTheStartScreen) {
    engine().LadujParagraf(1);
    engine().LadujParagraf(2);
    // With no saved file, load falls back to paragraph 0 with an empty inventory, and it does not
    // create the file.
    saved::load(engine(), side());
    EXPECT_EQ(engine().CurrentParagraph, 0);
    EXPECT_EQ(engine().Inventory, "");
    EXPECT_EQ(engine().screen().row(0), "ZAMEK");
    EXPECT_EQ(engine().screen().row(20), "");
    EXPECT_FALSE(std::filesystem::exists(side() + "Zamek.ini"));
}

TEST_F(SavedGameTest, ChoiceLeadingToMinusTwoLoadsTheSavedGame) {
    engine().LadujParagraf(2);
    saved::save(engine(), side());
    engine().LadujParagraf(0);
    // ChoiceTargets[1] of paragraph 0 is -2, so moving there calls onLoad exactly once. The save
    // from paragraph 2 holds ", rope", the only addition made on the way.
    engine().LadujParagraf(engine().ChoiceTargets[1]);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine().CurrentParagraph, 2);
    EXPECT_EQ(engine().Inventory, ", rope");
}

// The text of the saved file, the paragraph and inventory expected after loading it, and how many
// times onEnd should run.
struct StoredCase {
    const char* name;
    std::string file;
    std::int32_t paragraph;
    std::string inventory;
    int ends;
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class StoredValueTest : public SavedGameTest, public ::testing::WithParamInterface<StoredCase> {};

// loads stays 0 because saved::load is called directly here, and a stored -2 shows the start
// screen instead of loading again.
TEST_P(StoredValueTest, LoadsWhatTheFileHolds) {
    const StoredCase& c = GetParam();
    writeLines(m_folder, "side/Zamek.ini", c.file);
    saved::load(engine(), side());
    EXPECT_EQ(engine().CurrentParagraph, c.paragraph);
    EXPECT_EQ(engine().Inventory, c.inventory);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(ends, c.ends);
}

// A stored -1 ends the game, calling onEnd once. A number missing from the game is kept as
// CurrentParagraph. An unreadable number, a file without [save], or a file that is not text at all
// gives paragraph 0; the last two also give an empty inventory.
const StoredCase kStoredCases[] = {
    {"MinusTwoLoadsTheStartScreen", "[save]\nparagraf=-2\nekwipunek=x\n", 0, "x", 0},
    {"MinusOneEndsTheGame", "[save]\nparagraf=-1\nekwipunek=x\n", -1, "x", 1},
    {"MissingParagraphKeepsTheRestoredInventory", "[save]\nparagraf=77\nekwipunek=x\n", 77, "x", 0},
    {"UnreadableNumberIsTheStartScreen", "[save]\nparagraf=dwa\nekwipunek=x\n", 0, "x", 0},
    {"OtherSectionsOnly", "[opcje]\ntlo=clBlack\n", 0, "", 0},
    {"NotAProfileFile", std::string("\0\x01\x02\xFF", 4), 0, "", 0},
};

INSTANTIATE_TEST_SUITE_P(SavedGame, StoredValueTest, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, MissingParagraphShowsTheErrorTextWithTheRestoredInventory) {
    writeLines(m_folder, "side/Zamek.ini", "[save]\nparagraf=77\nekwipunek=x\n");
    saved::load(engine(), side());
    // Paragraph 77 is not in the game, so row 0 shows the bad-paragraph text while row 20 still
    // shows the restored inventory.
    EXPECT_EQ(engine().screen().row(0), velmora::game::kBadParagraphText);
    EXPECT_EQ(engine().screen().row(20), "Ekwipunek: x");
}

TEST_F(SavedGameTest, SaveKeepsOtherSectionsOfTheFile) {
    writeLines(m_folder, "side/Zamek.ini", "[opcje]\ntlo=clNavy\n");
    saved::save(engine(), side());
    // The existing section is kept first and rewritten with CRLF ends, and [save] follows it.
    // Nothing has moved, so the save holds paragraph 0 and an empty inventory.
    EXPECT_EQ(readAll(side() + "Zamek.ini"),
              "[opcje]\r\ntlo=clNavy\r\n[save]\r\nparagraf=0\r\nekwipunek=\r\n");
}

TEST_F(SavedGameTest, GameWithoutANameSavesUnderTheDefaultName) {
    // A game file without [Glowne] has no Nazwa, so the default name "Gra bez nazwy" names the
    // file.
    open("[0]\nLinia1=x\n");
    saved::save(engine(), side());
    EXPECT_TRUE(std::filesystem::exists(side() + "Gra bez nazwy.ini"));
}

TEST_F(SavedGameTest, PolishGameNameGivesAUtf8FileName) {
    // The game name is stored in the game file's own byte encoding, and the saved file's name is
    // that name converted to UTF-8.
    open("[Glowne]\nNazwa=\xA3\xF3\x64\x9F\n");
    saved::save(engine(), side());
    EXPECT_TRUE(std::filesystem::exists(side() + "\xC5\x81\xC3\xB3"
                                                 "d\xC5\xBA.ini"));
}

class UnsafeNameTest : public SavedGameTest, public ::testing::WithParamInterface<std::string> {};

// Each name is a path fragment or a name that cannot be used as it stands. Saving must still
// produce one file directly in side/, and loading must find that same file again.
TEST_P(UnsafeNameTest, SaveAndLoadStayInsideTheSideFolder) {
    open("[Glowne]\nNazwa=" + GetParam() + "\n[1]\nText=a\nDodaj=k\n");
    engine().LadujParagraf(1);
    saved::save(engine(), side());

    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.folder()))
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), m_folder.folder()).string());
    std::sort(written.begin(), written.end());
    // Exactly two regular files may exist: the game, and one file right inside side/. The search
    // for '/' from index 5 rules out any folder below "side/".
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "game/g.pgt");
    EXPECT_EQ(written[1].rfind("side/", 0), 0u) << written[1];
    EXPECT_EQ(written[1].find('/', 5), std::string::npos) << written[1];

    engine().LadujParagraf(0);
    saved::load(engine(), side());
    EXPECT_EQ(engine().CurrentParagraph, 1);
    EXPECT_EQ(engine().Inventory, "k");
}

INSTANTIATE_TEST_SUITE_P(SavedGame, UnsafeNameTest,
                         ::testing::Values("/", "..", ".", "", "../g", "../../escaped", "a/b/c",
                                           "side", "..\\x", std::string(300, 'x') + "\xB9"));

TEST_F(SavedGameTest, SaveInAFolderThatCannotBeWrittenThrowsTheWriteError) {
    // Mode 0555 makes the side folder read-only. The WriteError text names the full path and then
    // a reason after a colon.
    ASSERT_EQ(::chmod(side().c_str(), 0555), 0);
    try {
        saved::save(engine(), side());
        // Reached only if save returns without throwing.
        FAIL() << "no error";
    } catch (const velmora::WriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + side() + "Zamek.ini: folder tylko do odczytu");
    }
}

} // namespace
