// Taking back moves and keeping the reader's place: the engine's history (what an undo shows,
// its bound, a load emptying it) and the place file (what it holds, read back, left alone by
// the save slot).
#include "GameFormat.h"
#include "GameLines.h"
#include "Place.h"
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <filesystem>

using velmora::Engine;
using velmora::ProfileStore;
using velmora::testing::readAll;
using velmora::testing::TempFolder;
using velmora::testing::writeLines;
namespace place = velmora::place;
namespace saved = velmora::saved;

namespace {

// Paragraph 1 adds "[noz]", and paragraph 2 adds "[klucz]" and removes "[noz]". In both, choice 2
// leads to -2 (load), and choice 1 moves between 1 and 2. Paragraph 2's third choice is -1, the
// end.
const char* const kGame = "[Glowne]\n"
                          "Nazwa=Las\n"
                          "Naglowek=0\n"
                          "[0]\n"
                          "Linia1=LAS\n"
                          "Pierwsza=Wejdz\n"
                          "PierwszaNr=1\n"
                          "Druga=Wczytaj\n"
                          "DrugaNr=-2\n"
                          "[1]\n"
                          "Text=Polana.\n"
                          "Dodaj=[noz]\n"
                          "Pierwsza=Dalej\n"
                          "PierwszaNr=2\n"
                          "Druga=Wczytaj\n"
                          "DrugaNr=-2\n"
                          "[2]\n"
                          "Text=Chata.\n"
                          "Dodaj=[klucz]\n"
                          "Usun1=[noz]\n"
                          "Pierwsza=Wstecz\n"
                          "PierwszaNr=1\n"
                          "Druga=Wczytaj\n"
                          "DrugaNr=-2\n"
                          "Trzecia=Koniec\n"
                          "TrzeciaNr=-1\n";

// What the reader sees and carries.
struct Seen {
    std::int32_t paragraph;
    std::string inventory;
    std::string screen;
    // The defaulted comparison checks paragraph, inventory and the whole screen text together.
    bool operator==(const Seen&) const = default;
};

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store = std::make_unique<ProfileStore>(writeLines(m_folder, "g.pgt", kGame));
        std::filesystem::create_directories(m_folder.file("side"));
        engine = std::make_unique<Engine>(*m_store);
        engine->readTitleBlock();
        // A -2 choice loads the saved game from the side folder, as the window's hook does.
        engine->onLoad = [this] { saved::load(*engine, side()); };
        engine->LadujParagraf(0);
    }
    std::string side() const { return m_folder.file("side/"); }
    Seen seen() const {
        return {engine->CurrentParagraph, engine->Inventory, engine->screen().text()};
    }

    TempFolder m_folder;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<Engine> engine;
};

// The parameter is the sequence of choice numbers to take, starting from paragraph 0.
class UndoWalk : public UndoTest, public ::testing::WithParamInterface<std::vector<int>> {};

// Every move taken back in turn gives back exactly the screen and inventory before it.
TEST_P(UndoWalk, everyUndoShowsThePlaceBeforeTheMove) {
    // Each entry is what was seen just before one move, so the undos must match them in reverse.
    std::vector<Seen> before;
    for (const int k : GetParam()) {
        before.push_back(seen());
        engine->takeChoice(k);
    }
    while (!before.empty()) {
        ASSERT_TRUE(engine->undo());
        EXPECT_EQ(seen(), before.back());
        before.pop_back();
    }
    EXPECT_FALSE(engine->canUndo());
}

// {1, 1} goes 0 to 1 to 2, so undo must bring "[noz]" back after Usun1 removed it.
INSTANTIATE_TEST_SUITE_P(Moves, UndoWalk,
                         ::testing::Values(std::vector<int>{1},          // Dodaj
                                           std::vector<int>{1, 1},       // Dodaj and Usun1
                                           std::vector<int>{1, 1, 1, 1}, // back and forth
                                           std::vector<int>{1, 1, 1}));

TEST_F(UndoTest, onTheStartScreenThereIsNothingToTakeBack) {
    const Seen start = seen();
    EXPECT_FALSE(engine->undo());
    EXPECT_EQ(seen(), start);
}

TEST_F(UndoTest, aLoadEmptiesTheHistoryAndTheSavedGameStays) {
    // Traced: 0 to 1 to 2, then saved at 2 with "[klucz]". Then back to 1, and choice 2 there
    // leads to -2, which loads paragraph 2 and empties the history.
    engine->takeChoice(1);
    engine->takeChoice(1);
    saved::save(*engine, side());
    const std::string slot = readAll(saved::path(side(), engine->GameName));
    engine->takeChoice(1);
    engine->takeChoice(2); // -2: the saved game is loaded
    EXPECT_EQ(engine->CurrentParagraph, 2);
    EXPECT_FALSE(engine->canUndo());
    const Seen loaded = seen();
    EXPECT_FALSE(engine->undo());
    EXPECT_EQ(seen(), loaded);
    // A move after the load is taken back to the loaded place, not further.
    engine->takeChoice(1);
    EXPECT_TRUE(engine->undo());
    EXPECT_EQ(seen(), loaded);
    EXPECT_FALSE(engine->canUndo());
    // Neither the load nor the undos change the saved game's file.
    EXPECT_EQ(readAll(saved::path(side(), engine->GameName)), slot);
}

TEST_F(UndoTest, theHistoryKeepsTheLastHundredMoves) {
    engine->takeChoice(1);
    // One move to 1, then kHistoryLimit + 10 more. The oldest moves drop out, so undoing
    // everything stops short of paragraph 0.
    for (std::size_t i = 0; i < Engine::kHistoryLimit + 10; ++i)
        engine->takeChoice(1); // 1 -> 2 -> 1 ...
    EXPECT_EQ(engine->history().size(), Engine::kHistoryLimit);
    std::size_t undone = 0;
    while (engine->undo())
        ++undone;
    EXPECT_EQ(undone, Engine::kHistoryLimit);
    EXPECT_NE(engine->CurrentParagraph, 0); // the first moves dropped off
}

TEST_F(UndoTest, thePlaceFileHoldsPlaceAndHistoryAndReadsBack) {
    engine->takeChoice(1);
    engine->takeChoice(1);
    // The place path is the side folder plus placeIdentity and ".miejsce".
    const std::string file = place::path(side(), *engine);
    EXPECT_EQ(file, side() + place::placeIdentity(*engine) + ".miejsce");
    place::keep(*engine, file);
    // [save] holds the current place. [historia] holds ruchy, the count of moves, then paragrafN
    // and ekwipunekN, oldest first, each the place before a move: 0 with nothing, then 1 with
    // "[noz]".
    EXPECT_EQ(readAll(file), "[save]\r\nparagraf=2\r\nekwipunek=[klucz]\r\n"
                             "[historia]\r\nruchy=2\r\nparagraf1=0\r\nekwipunek1=\r\n"
                             "paragraf2=1\r\nekwipunek2=[noz]\r\n");
    // Taken back: the file is written whole, with no trace of the move taken back.
    engine->undo();
    place::keep(*engine, file);
    EXPECT_EQ(readAll(file), "[save]\r\nparagraf=1\r\nekwipunek=[noz]\r\n"
                             "[historia]\r\nruchy=1\r\nparagraf1=0\r\nekwipunek1=\r\n");

    // Another player on the same game goes on from there, with the move to take back.
    Engine other(*m_store);
    other.readTitleBlock();
    other.LadujParagraf(0);
    const auto kept = place::read(file);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(place::worthOffering(*kept));
    EXPECT_EQ(place::question(*kept), "Kontynuowa\xE6 od paragrafu 1?");
    // restore brings back the history as well, so one undo leads the second engine back to 0 and
    // no further.
    place::restore(other, *kept);
    EXPECT_EQ(other.CurrentParagraph, 1);
    EXPECT_EQ(other.Inventory, "[noz]");
    EXPECT_EQ(other.screen().text(), engine->screen().text());
    ASSERT_TRUE(other.undo());
    EXPECT_EQ(other.CurrentParagraph, 0);
    EXPECT_FALSE(other.canUndo());
}

struct Content {
    const char* name;
    const char* text;
    bool found;
    std::int32_t paragraph;
    std::size_t moves;
};

class PlaceRead : public ::testing::TestWithParam<Content> {};

// found says whether read gives a place at all; paragraph and moves are checked only when it does.
TEST_P(PlaceRead, readsWhatCanBeAPlace) {
    const TempFolder folder;
    const Content& c = GetParam();
    const auto kept = place::read(folder.write("p.miejsce", c.text));
    ASSERT_EQ(kept.has_value(), c.found);
    if (!kept)
        return;
    EXPECT_EQ(kept->paragraph, c.paragraph);
    EXPECT_EQ(kept->history.size(), c.moves);
}

// A saved game's bare [save] section reads as a place with no history. A missing, unreadable, -1
// or -2 paragraph gives none. History entries that are -2 or not numbers are left out, so four
// listed moves give 2.
INSTANTIATE_TEST_SUITE_P(
    Files, PlaceRead,
    ::testing::Values(Content{"savedGameOfAnOlderPage", "[save]\nparagraf=7\nekwipunek=x\n", true,
                              7, 0},
                      Content{"noParagraph", "[save]\nekwipunek=x\n", false, 0, 0},
                      Content{"notANumber", "[save]\nparagraf=siedem\n", false, 0, 0},
                      Content{"theEnd", "[save]\nparagraf=-1\n", false, 0, 0},
                      Content{"aLoad", "[save]\nparagraf=-2\n", false, 0, 0},
                      Content{"badMovesLeftOut",
                              "[save]\nparagraf=3\n[historia]\nruchy=4\nparagraf1=0\nparagraf2=-2\n"
                              "paragraf3=x\nparagraf4=2\n",
                              true, 3, 2},
                      Content{"startScreen", "[save]\nparagraf=0\n", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Place, aMissingFileIsNoPlaceAndForgettingItIsNoError) {
    const TempFolder folder;
    EXPECT_FALSE(place::read(folder.file("none.miejsce")));
    // Forgetting a file that does not exist must not throw.
    place::forget(folder.file("none.miejsce"));
}

TEST(Place, theStartScreenIsNotOffered) {
    place::Kept kept;
    kept.paragraph = 0;
    EXPECT_FALSE(place::worthOffering(kept));
}

// How a second start reaches a game file, after a first start on "a/g.pgt".
enum class Second { sameFile, throughDots, throughALink, newEdition, copyElsewhere, otherTitle };

// samePlace is true when the second start must get the same place path as the first.
struct SecondStart {
    const char* name;
    Second how;
    bool samePlace;
};

class PlaceOfAFile : public ::testing::TestWithParam<SecondStart> {};

// A place belongs to one game file: the same file however its path is spelt, and a new edition
// saved over it, keep it; another file with the same title block never shares it.
TEST_P(PlaceOfAFile, onlyTheSameFileSharesThePlace) {
    const SecondStart& c = GetParam();
    const TempFolder folder;
    const std::string first = writeLines(folder, "a/g.pgt", kGame);
    // Builds a store and an engine for one file, only for the length of the call, and returns that
    // engine's place path.
    const auto placeOf = [&](const std::string& file) {
        const ProfileStore store(file);
        Engine engine(store);
        engine.readTitleBlock();
        return place::path(folder.file("side/"), engine);
    };
    const std::string before = placeOf(first);
    std::string second = first;
    switch (c.how) {
    case Second::sameFile:
        break;
    case Second::throughDots:
        std::filesystem::create_directories(folder.file("b"));
        second = folder.file("b/../a/./g.pgt");
        break;
    case Second::throughALink:
        second = folder.file("link.pgt");
        std::filesystem::create_symlink(first, second);
        break;
    case Second::newEdition:
        writeLines(folder, "a/g.pgt", std::string(kGame) + "[3]\nText=Nowy.\n");
        break;
    case Second::copyElsewhere:
        second = writeLines(folder, "b/g.pgt", kGame);
        break;
    case Second::otherTitle:
        // The first 18 characters are "[Glowne]\nNazwa=Las", so the title becomes "Borek" while
        // the rest of the game stays as it was.
        writeLines(folder, "a/g.pgt", std::string(kGame).replace(0, 18, "[Glowne]\nNazwa=Borek"));
        break;
    }
    EXPECT_EQ(placeOf(second) == before, c.samePlace);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PlaceOfAFile,
    ::testing::Values(SecondStart{"sameFile", Second::sameFile, true},
                      SecondStart{"throughDots", Second::throughDots, true},
                      SecondStart{"throughALink", Second::throughALink, true},
                      SecondStart{"newEditionOverTheFile", Second::newEdition, true},
                      SecondStart{"copyWithTheSameTitleBlock", Second::copyElsewhere, false},
                      SecondStart{"titleBlockChangedInTheFile", Second::otherTitle, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A place file kept under the title block's identity alone (before places were per file) is
// not offered, and is left as it was.
TEST_F(UndoTest, aPlaceKeptUnderTheTitleBlockAloneIsNotOffered) {
    // The path built from gameIdentity alone differs from place::path, so offered never reads the
    // old file and leaves its bytes as they were.
    const std::string old = side() + place::gameIdentity(*engine) + ".miejsce";
    engine->takeChoice(1);
    place::keep(*engine, old);
    const std::string bytes = readAll(old);
    EXPECT_NE(place::path(side(), *engine), old);
    EXPECT_FALSE(place::offered(*engine, place::path(side(), *engine)));
    EXPECT_EQ(readAll(old), bytes);
}

struct Edition {
    const char* name;
    const char* added; // sections the new edition adds to the game
    const char* place; // the place file
    bool offered;
    std::int32_t paragraph;
    // The expected history, oldest first, holds only the paragraph of each move.
    std::vector<std::int32_t> moves; // the paragraphs of the history offered, oldest first
};

class PlaceOffered : public UndoTest, public ::testing::WithParamInterface<Edition> {};

// The game here has paragraphs 0, 1 and 2 (with their texts) and what the edition adds; the
// place may have been kept by an earlier edition that had more.
TEST_P(PlaceOffered, offersOnlyWhatTheGameStillHas) {
    const Edition& c = GetParam();
    // The game file is rewritten with the edition's sections after SetUp, and the cases expect
    // offered to see them.
    writeLines(m_folder, "g.pgt", std::string(kGame) + c.added);
    const std::string file = m_folder.write("side/p.miejsce", c.place);
    const auto kept = place::offered(*engine, file);
    ASSERT_EQ(kept.has_value(), c.offered);
    if (!kept)
        return;
    EXPECT_EQ(kept->paragraph, c.paragraph);
    std::vector<std::int32_t> moves;
    for (const Engine::Move& m : kept->history)
        moves.push_back(m.paragraph);
    EXPECT_EQ(moves, c.moves);
    // Going on from it and taking every move back never shows a paragraph that is gone.
    place::restore(*engine, *kept);
    EXPECT_EQ(engine->CurrentParagraph, c.paragraph);
    // The screen is checked before the first undo as well as after each one, until undo has
    // nothing left.
    do
        EXPECT_EQ(engine->screen().text().find("dny numer paragrafu"), std::string::npos)
            << engine->CurrentParagraph;
    while (engine->undo());
}

// The history is cut at its newest gone paragraph, and everything older goes with it: moves 0, 1,
// 9, 1 keep only the last 1, and 0, 8 keep nothing. A paragraph with choices but no Text counts as
// gone.
INSTANTIATE_TEST_SUITE_P(
    Editions, PlaceOffered,
    ::testing::Values(Edition{"allThere",
                              "",
                              "[save]\nparagraf=2\n[historia]\nruchy=2\nparagraf1=0\nparagraf2=1\n",
                              true,
                              2,
                              {0, 1}},
                      Edition{"startScreen", "", "[save]\nparagraf=0\n", false, 0, {}},
                      Edition{"paragraphGone",
                              "",
                              "[save]\nparagraf=7\n[historia]\nruchy=1\nparagraf1=1\n",
                              false,
                              0,
                              {}},
                      Edition{"paragraphWithoutText",
                              "[5]\nPierwsza=Dalej\nPierwszaNr=1\n",
                              "[save]\nparagraf=5\n",
                              false,
                              0,
                              {}},
                      Edition{"movesBeforeAGoneParagraphCut",
                              "",
                              "[save]\nparagraf=2\n[historia]\nruchy=4\nparagraf1=0\nparagraf2=1\n"
                              "paragraf3=9\nparagraf4=1\n",
                              true,
                              2,
                              {1}},
                      Edition{"lastMoveGone",
                              "",
                              "[save]\nparagraf=1\n[historia]\nruchy=2\nparagraf1=0\nparagraf2=8\n",
                              true,
                              1,
                              {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, aLinkAtThePlaceIsReplacedNotWrittenThrough) {
    const std::string target = m_folder.write("elsewhere.txt", "keep me");
    const std::string file = place::path(side(), *engine);
    std::filesystem::create_symlink(target, file);
    engine->takeChoice(1);
    // keep must replace the link with a file of its own, leaving the link's target as it was, and
    // that file then reads back paragraph 1.
    place::keep(*engine, file);
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(place::read(file)->paragraph, 1);
}

} // namespace
