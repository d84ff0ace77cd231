// Crash recovery files: where they are, what they hold, how they read back, and how a snapshot
// stands against the game saved after it.
#include "FileBytes.h"
#include "ProfileStore.h"
#include "Recovery.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::recovery {
namespace {

namespace fs = std::filesystem;

// Every test gets a state folder of its own ($XDG_STATE_HOME) and a game folder.
class RecoveryTest : public ::testing::Test {
protected:
    RecoveryTest() : m_old(std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "") {
        ::setenv("XDG_STATE_HOME", m_folder.file("state").c_str(), 1);
        m_game = m_folder.file("wyprawa.pgt");
        writeBytes(m_game, "[Glowne]\r\nNazwa=Wyprawa\r\n[0]\r\nPierwsza=Start\r\n"
                           "[12]\r\nText=Stoisz przed bram\xB9.\r\nPierwsza=Dalej\r\n");
    }
    ~RecoveryTest() override {
        if (m_old.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", m_old.c_str(), 1);
    }

    static std::vector<Page> typed() {
        return {Page{PageKind::Paragraph,
                     "12",
                     {{"Text", "Stoisz przed bramą zamku.\nNowy wiersz \\n", {}},
                      {"Pierwsza", "Dalej", {}}}},
                Page{PageKind::Settings, "", {{"Nazwa", "Wyprawa do zamku", {}}}}};
    }

    TempFolder m_folder;
    std::string m_old;
    std::string m_game;
};

TEST_F(RecoveryTest, FileLivesInTheStateFolderNamedFromTheCanonicalPath) {
    const std::string path = recoveryFilePath(m_game);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(m_folder.file("state")) / "velmora");
    EXPECT_EQ(fs::path(path).filename().string().rfind("wyprawa.pgt-", 0), 0u) << path;
    EXPECT_EQ(fs::path(path).extension(), ".recovery");
    // Another name of the same file gives the same recovery file; another game another one.
    fs::create_directory(m_folder.file("sub"));
    EXPECT_EQ(recoveryFilePath(m_folder.file("sub/../wyprawa.pgt")), path);
    fs::create_symlink(m_game, m_folder.file("link.pgt"));
    EXPECT_EQ(recoveryFilePath(m_folder.file("link.pgt")), path);
    EXPECT_NE(recoveryFilePath(m_folder.file("inna/wyprawa.pgt")), path);
}

TEST_F(RecoveryTest, WritesAndReadsBackEveryCharacterTyped) {
    const std::string gameBefore = readBytes(m_game);
    const Snapshot snapshot = makeSnapshot(m_game, typed());
    write(snapshot);
    EXPECT_EQ(readBytes(m_game), gameBefore); // never the game file
    const auto back = read(m_game);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, snapshot);
    EXPECT_EQ(back->gamePath, canonicalGamePath(m_game));
    EXPECT_TRUE(back->game.exists);
    EXPECT_EQ(back->game.size, gameBefore.size());
    EXPECT_EQ(back->pages[0].fields[0].saved, "Stoisz przed bramą.");
    EXPECT_EQ(back->pages[1].fields[0].saved, "Wyprawa");
    // The folder is the user's own.
    struct stat st {};
    ASSERT_EQ(::stat(fs::path(recoveryFilePath(m_game)).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RecoveryTest, MalformedOrCutTextReadsAsNothing) {
    const std::string text = serialize(makeSnapshot(m_game, typed()));
    ASSERT_TRUE(parse(text));
    EXPECT_FALSE(parse(text.substr(0, text.size() / 2)));
    EXPECT_FALSE(parse(""));
    EXPECT_FALSE(parse("velmora-recovery 2\ngame=/x\nend\n"));
    EXPECT_FALSE(parse("velmora-recovery 1\nvalue=x\nend\n"));
    EXPECT_FALSE(parse("velmora-recovery 1\ngame=/x\nfield=a\\q\nend\n"));
}

TEST_F(RecoveryTest, ForeignFileAtTheNameIsNotOffered) {
    // A recovery file of another game copied to this game's name.
    Snapshot other = makeSnapshot(m_folder.file("inna.pgt"), typed());
    write(makeSnapshot(m_game, typed()));
    writeBytes(recoveryFilePath(m_game), serialize(other));
    EXPECT_FALSE(read(m_game));
    EXPECT_TRUE(readAll().empty());
}

TEST_F(RecoveryTest, NeverWritesOrReadsThroughAPlantedLink) {
    write(makeSnapshot(m_game, typed()));
    const std::string path = recoveryFilePath(m_game);
    fs::remove(path);
    const std::string target = m_folder.file("victim.txt");
    writeBytes(target, "keep me\n");
    fs::create_symlink(target, path);
    EXPECT_FALSE(read(m_game)); // a link is not read
    write(makeSnapshot(m_game, typed()));
    EXPECT_EQ(readBytes(target), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_TRUE(read(m_game));
    // A link to the game at the recovery file's name: the game is untouched.
    fs::remove(path);
    fs::create_symlink(m_game, path);
    const std::string game = readBytes(m_game);
    write(makeSnapshot(m_game, typed()));
    EXPECT_EQ(readBytes(m_game), game);
}

TEST_F(RecoveryTest, StateFolderThatIsNotPrivateIsRefused) {
    const fs::path state = m_folder.file("state");
    fs::create_directories(state);
    // The velmora folder a link elsewhere: nothing is written there.
    fs::create_directory(m_folder.file("elsewhere"));
    fs::create_directory_symlink(m_folder.file("elsewhere"), state / "velmora");
    EXPECT_THROW(write(makeSnapshot(m_game, typed())), WriteError);
    EXPECT_TRUE(fs::is_empty(m_folder.file("elsewhere")));
    fs::remove(state / "velmora");
    // A folder others may write.
    fs::create_directory(state / "velmora");
    fs::permissions(state / "velmora", fs::perms::all);
    EXPECT_THROW(write(makeSnapshot(m_game, typed())), WriteError);
    EXPECT_FALSE(read(m_game));
}

TEST_F(RecoveryTest, RemoveTakesOnlyThisGamesFile) {
    write(makeSnapshot(m_game, typed()));
    write(makeSnapshot(m_folder.file("inna.pgt"), typed()));
    EXPECT_EQ(readAll().size(), 2u);
    EXPECT_TRUE(remove(m_game));
    EXPECT_FALSE(read(m_game));
    EXPECT_FALSE(remove(m_game));
    EXPECT_TRUE(read(m_folder.file("inna.pgt")));
}

// A live editor's hold keeps every other one off its copy, in this process or another, until it
// lets go or dies; holds on two games do not meet.
TEST_F(RecoveryTest, AHoldKeepsOthersOffTheCopyWhileItsHolderLives) {
    {
        Hold first(m_game);
        EXPECT_TRUE(first.held());
        Hold second(m_game);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.busy());
        Hold other(m_folder.file("inna.pgt"));
        EXPECT_TRUE(other.held());
        // Another name of the same game is the same copy.
        fs::create_symlink(m_game, m_folder.file("link.pgt"));
        EXPECT_TRUE(Hold(m_folder.file("link.pgt")).busy());
    }
    EXPECT_TRUE(Hold(m_game).held()); // let go

    // A holder killed with SIGKILL: the kernel lets go for it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Hold held(m_game);
        const char said = held.held() ? '1' : '0';
        (void)!::write(ready[1], &said, 1);
        for (;;)
            ::pause();
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    EXPECT_EQ(said, '1');
    EXPECT_TRUE(Hold(m_game).busy());
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(Hold(m_game).held());
    ::close(ready[0]);
    ::close(ready[1]);
}

// How a snapshot stands after the game changed: the name of the case, what is done to the game
// after the copy, and the states expected for paragraph 12 and the title block.
struct AssessCase {
    std::string name;
    std::function<void(const std::string& game)> after;
    bool gone;
    PageState paragraph;
    PageState settings;
};

std::ostream& operator<<(std::ostream& os, const AssessCase& c) {
    return os << c.name;
}

class Assess : public RecoveryTest, public ::testing::WithParamInterface<AssessCase> {};

TEST_P(Assess, TellsWhatBecameOfEachPage) {
    const Snapshot snapshot = makeSnapshot(m_game, typed());
    GetParam().after(m_game);
    const Assessment a = assess(snapshot);
    EXPECT_EQ(a.gameGone, GetParam().gone);
    EXPECT_EQ(a.pages, (std::vector<PageState>{GetParam().paragraph, GetParam().settings}));
    const std::string text = offerText(snapshot, a);
    EXPECT_NE(text.find("Odzyskano niezapisane zmiany z wyprawa.pgt: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Pliku gry już nie ma") != std::string::npos, GetParam().gone) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Game, Assess,
    ::testing::ValuesIn(std::vector<AssessCase>{
        {"Untouched", [](const std::string&) {}, false, PageState::Unsaved, PageState::Unsaved},
        {"AnotherParagraphSaved",
         [](const std::string& g) { ProfileStore(g).WriteString("7", "Text", "inny"); }, false,
         PageState::Unsaved, PageState::Unsaved},
        {"ParagraphSavedWithOtherText",
         [](const std::string& g) { ProfileStore(g).WriteString("12", "Text", "Coś innego."); },
         false, PageState::ChangedSince, PageState::Unsaved},
        {"TitleSavedAsTyped",
         [](const std::string& g) {
             ProfileStore(g).WriteString("Glowne", "Nazwa", "Wyprawa do zamku");
         },
         false, PageState::Unsaved, PageState::SavedSince},
        {"GameGone", [](const std::string& g) { fs::remove(g); }, true, PageState::Unsaved,
         PageState::Unsaved},
    }),
    [](const auto& info) { return info.param.name; });

TEST_F(RecoveryTest, OfferNamesTheRecoveredPages) {
    const Snapshot snapshot = makeSnapshot(m_game, typed());
    const std::string text = offerText(snapshot, assess(snapshot));
    EXPECT_EQ(
        text.rfind("Odzyskano niezapisane zmiany z wyprawa.pgt: paragraf 12, ustawienia gry.", 0),
        0u)
        << text;
    const std::string differences = differencesText(snapshot, assess(snapshot));
    // The field by the name its page gives it, not by the file's key.
    EXPECT_NE(differences.find("paragraf 12, pole „Treść”:"), std::string::npos) << differences;
    EXPECT_EQ(differences.find("Text"), std::string::npos) << differences;
    EXPECT_NE(differences.find("„Stoisz przed bramą.”"), std::string::npos) << differences;
    EXPECT_EQ(differences.find("pole „Wybór 1”"), std::string::npos) << differences;
}

} // namespace
} // namespace velmora::recovery
