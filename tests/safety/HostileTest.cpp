// Game files built to break the readers: binary garbage, NUL bytes, the bytes Windows-1250 leaves
// undefined, names that point out of the side-file folder, links to local programs, reserved and
// extreme targets, and a 50 MB single line. Each plays through the engine and the saved game with
// the defaults where its entries are unreadable, never changes the game file, and writes nothing
// but its saved game, inside the side-file folder.
#include "Engine.h"
#include "GameFormat.h"
#include "Paths.h"
#include "Processes.h"
#include "ProfileStore.h"
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace velmora {
namespace {

using testing::TempFolder;

// Every file under `root`, as paths relative to it.
std::set<std::string> allFiles(const std::string& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory())
            files.insert(fs::relative(e.path(), root).string());
    return files;
}

struct Played {
    std::string gameName;
    std::string savedGame; // the path the saved game went to
    std::set<std::int32_t> visited;
};

// Plays `game` the way the player does: the title block, the start screen, then every choice
// offered, breadth first, up to `limit` paragraphs; -1 ends, -2 loads the saved game. Saves and
// loads the game at the end. Checks the screen after every load.
Played play(const std::string& game, const std::string& sideFolder, int limit = 200) {
    const ProfileStore store(game);
    Engine engine(store);
    Played played;
    int loads = 0;
    engine.onLoad = [&] {
        if (++loads < 4) // a saved game that loads a saved game stops somewhere
            saved::load(engine, sideFolder);
    };
    engine.readTitleBlock();
    played.gameName = engine.GameName;
    std::vector<std::int32_t> queue{0};
    for (std::size_t i = 0; i < queue.size() && static_cast<int>(i) < limit; ++i) {
        engine.LadujParagraf(queue[i]);
        for (const auto& line : engine.screen().displayLines())
            EXPECT_LE(static_cast<int>(line.size()), engine.screen().columns());
        if (queue[i] == game::kTargetEnd || queue[i] == game::kTargetLoad)
            continue;
        played.visited.insert(engine.CurrentParagraph);
        for (int k = 1; k <= game::kChoices; ++k)
            if (engine.hasChoice(k) && !played.visited.count(engine.ChoiceTargets[k - 1]) &&
                std::find(queue.begin(), queue.end(), engine.ChoiceTargets[k - 1]) == queue.end())
                queue.push_back(engine.ChoiceTargets[k - 1]);
    }
    saved::save(engine, sideFolder);
    saved::load(engine, sideFolder);
    played.savedGame = saved::path(sideFolder, engine.GameName);
    return played;
}

struct Case {
    const char* file;
    std::string gameName; // Windows-1250, as the engine reads it
};

class HostileGame : public ::testing::TestWithParam<Case> {};

TEST_P(HostileGame, playsAndWritesOnlyItsSavedGameInsideTheSideFolder) {
    TempFolder root;
    const std::string games = root.file("gry");
    const std::string side = root.file("strona/");
    fs::create_directories(games);
    fs::create_directories(side);
    const std::string game = games + "/" + GetParam().file;
    fs::copy_file(std::string(VELMORA_TEST_DATA) + "/hostile/" + GetParam().file, game);
    const std::string bytes = testing::slurp(game);
    const auto before = allFiles(root.path());

    const Played played = play(game, side);

    EXPECT_EQ(played.gameName, GetParam().gameName);
    EXPECT_EQ(testing::slurp(game), bytes) << "the player changed the game file";
    // The one new file is the saved game, directly in the side folder.
    auto after = allFiles(root.path());
    for (const auto& f : before)
        after.erase(f);
    ASSERT_EQ(after.size(), 1u);
    const fs::path savedGame = fs::path(root.path()) / *after.begin();
    EXPECT_EQ(savedGame.parent_path(), fs::path(side).parent_path());
    EXPECT_EQ(fs::weakly_canonical(played.savedGame), fs::weakly_canonical(savedGame));
    EXPECT_FALSE(fs::exists("/tmp/velmora-escape.ini"));
    EXPECT_FALSE(fs::exists("/tmp/velmora-pwned"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileGame,
    ::testing::Values(Case{"binary_garbage.pgt", game::kDefaultName},
                      Case{"nul_bytes.pgt", std::string("Gra\0z\0zerami", 12)},
                      Case{"undefined_cp1250.pgt", "Gra \x81\x83\x88\x90\x98"},
                      Case{"dotdot_name.pgt", "../../../../../../tmp/velmora-escape"},
                      Case{"absolute_name.pgt", "/tmp/velmora-escape\\..\\..\\evil:*?\"<>|"},
                      Case{"parent_name.pgt", ".."}, Case{"local_links.pgt", "Linki"},
                      Case{"program_links.pgt", "Program"}, Case{"loops.pgt", "P\xEAtla"}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

constexpr std::size_t k50MB = 50u << 20;

// Words and blanks, no line end: one line of `size` bytes.
std::string longLine(std::size_t size) {
    std::string line;
    line.reserve(size);
    while (line.size() < size)
        line += "bardzo dlugi wiersz bez konca ";
    line.resize(size);
    return line;
}

TEST(HugeGame, aFiftyMegabyteLineIsAGameWithoutSections) {
    TempFolder root;
    const std::string game = root.file("wiersz.pgt");
    testing::spit(game, longLine(k50MB));
    fs::create_directories(root.file("strona"));
    const Played played = play(game, root.file("strona/"));
    EXPECT_EQ(played.gameName, game::kDefaultName);
    EXPECT_EQ(played.visited, std::set<std::int32_t>{0}); // an empty start screen, no choices
}

TEST(HugeGame, aFiftyMegabyteParagraphTextFillsTheScreenModel) {
    TempFolder root;
    const std::string game = root.file("tekst.pgt");
    const std::string text = longLine(k50MB);
    const std::string bytes =
        "[0]\r\nPierwsza=Dalej\r\nPierwszaNr=1\r\n[1]\r\nText=" + text + "\r\n";
    testing::spit(game, bytes);
    const ProfileStore store(game);
    Engine engine(store);
    engine.readTitleBlock();
    engine.LadujParagraf(1);
    EXPECT_EQ(engine.ParagraphText.size(), k50MB);
    const auto& lines = engine.screen().displayLines();
    ASSERT_GT(lines.size(), k50MB / static_cast<std::size_t>(engine.screen().columns()));
    EXPECT_EQ(lines[4], text.substr(0, lines[4].size()));
    EXPECT_TRUE(testing::slurp(game) == bytes);
}

} // namespace
} // namespace velmora
