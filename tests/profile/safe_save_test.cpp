// Safe saving under attack and under a careless user: planted links, a failing lock, a stopped
// lock holder, odd folders, long names, and readers handed what is no regular file.
#include "ProfileStore.h"
#include "SafeSave.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using velmora::LinkPolicy;
using velmora::ProfileStore;
using velmora::SafeSave;
using namespace velmora::test;

namespace {

// The content, mode and owner of a path. Comparing two snapshots shows whether a file was
// rewritten, had its mode changed or changed owner.
struct Snapshot {
    std::string bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return {get(path), st.st_mode, st.st_uid};
}

// The name of the lock file earlier versions kept beside `file`.
std::string oldLockName(const std::string& file) {
    // Takes the temporary prefix for `file`, drops its last character and adds ".lock".
    const std::string prefix = SafeSave::temporaryPrefix(file);
    return prefix.substr(0, prefix.size() - 1) + ".lock";
}

// Every name a save uses beside `file`, each made a link to a victim file outside the folder.
void plantLinks(const fs::path& folder, const std::string& file, const fs::path& victim) {
    // Five names: the lock name derived from the prefix, and two temporary names at the lowest and
    // highest twelve-hex-digit suffix. The last two are the fixed hidden temporary name and `file`
    // plus ".lock".
    const std::vector<std::string> names = {
        oldLockName(file),
        SafeSave::temporaryPrefix(file) + "000000000000.tmp",
        SafeSave::temporaryPrefix(file) + "ffffffffffff.tmp",
        "." + file + ".velmora-tmp", // the fixed name earlier versions used
        file + ".lock",
    };
    for (const auto& n : names)
        fs::create_symlink(victim, folder / n);
}

// Two saves must reach the game while every side name points at a file outside the folder.
TEST(SafeSaveAttack, PlantedLinksAtEverySideNameChangeNothingOutside) {
    Arena arena;
    const auto victim = arena.outside("bashrc");
    put(victim, "# private\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    const auto before = snapshot(victim);
    const auto game = arena.game() / "Wyprawa.pgt";
    put(game, "[1]\r\nText=a\r\n");
    plantLinks(arena.game(), "Wyprawa.pgt", victim);

    // The value is stored as plain text, semicolon and "#" included.
    ProfileStore(game.string()).WriteString("1", "Dodaj", "x; echo PWNED #");
    // Erasing a section that does not exist leaves the file as the first write left it.
    ProfileStore(game.string()).EraseSection("2");

    EXPECT_EQ(get(game), "[1]\r\nText=a\r\nDodaj=x; echo PWNED #\r\n");
    // Equal snapshots mean the outside file kept its bytes, mode and owner.
    EXPECT_EQ(snapshot(victim), before);
    // The links a save does not own stay links; none was followed.
    for (const auto& e : fs::directory_iterator(arena.game())) {
        if (e.path().filename() != "Wyprawa.pgt") {
            EXPECT_TRUE(fs::is_symlink(e.symlink_status())) << e.path();
        }
    }
}

// With LinkPolicy::replace, a side file that is itself a link is swapped for a regular file rather
// than written through.
TEST(SafeSaveAttack, SideFileLinkIsReplacedNeverWrittenThrough) {
    Arena arena;
    const auto victim = arena.outside("bashrc");
    put(victim, "# private\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    const auto before = snapshot(victim);
    const auto side = arena.game() / "Wyprawa.ini";
    fs::create_symlink(victim, side);
    plantLinks(arena.game(), "Wyprawa.ini", victim);

    // Each entry is a section, key and value; both land in one new section, in the order given.
    ProfileStore(side.string(), LinkPolicy::replace)
        .WriteEntries({{"save", "paragraf", "3"}, {"save", "ekwipunek", "x; echo PWNED #"}});

    EXPECT_EQ(snapshot(victim), before);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(side)));
    EXPECT_EQ(get(side), "[save]\r\nparagraf=3\r\nekwipunek=x; echo PWNED #\r\n");
}

// Under the default policy, a link named as the game file is followed: the real file changes and
// the link stays a link.
TEST(SafeSaveAttack, AGameFileLinkTheAuthorChoseIsStillFollowed) {
    Arena arena;
    const auto real = arena.game() / "real.pgt";
    put(real, "[a]\nk=1\n");
    fs::create_symlink("real.pgt", arena.game() / "link.pgt");
    ProfileStore((arena.game() / "link.pgt").string()).WriteString("a", "k", "2");
    EXPECT_EQ(get(real), "[a]\nk=2\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(arena.game() / "link.pgt")));
}

// Installed as the lock call through setLockCall; it fails every call with EIO.
int failingLock(int, int, struct flock*) {
    errno = EIO;
    return -1;
}

TEST(SafeSaveLock, AFailingLockFailsTheWriteAndLeavesTheFile) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    // Set just before one write and cleared right after, so the later writes use the real lock
    // call again.
    velmora::safe_save_testing::setLockCall(&failingLock);
    EXPECT_THROW(ProfileStore(game.string()).WriteString("a", "k", "2"), velmora::WriteError);
    velmora::safe_save_testing::setLockCall(nullptr);
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\n");
    // A write after the failed one succeeds, so the failure left no lock or temporary behind that
    // blocks it.
    ProfileStore(game.string()).WriteString("a", "k", "3");
    EXPECT_EQ(get(game), "[a]\r\nk=3\r\n");
}

// The child takes the lock inside rewriteFileAtomic, tells the parent through the pipe, and stops
// itself with SIGSTOP. The lock then stays held by a live process that makes no progress.
TEST(SafeSaveLock, AStoppedHolderMakesTheNextWriterFailWithinItsBound) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(ready[0]);
        // The child is killed while stopped, so this callback never returns.
        velmora::rewriteFileAtomic(game.string(), [&](std::string) -> std::optional<std::string> {
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            ::raise(SIGSTOP); // stopped while it holds the lock
            return std::nullopt;
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child holds the lock, so the parent's write cannot run ahead of it.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);

    // Shortens how long the next writer waits for the lock to 200 ms; it is set back to 5000 ms
    // after the attempt.
    velmora::safe_save_testing::setLockWait(std::chrono::milliseconds(200));
    try {
        ProfileStore(game.string()).WriteString("a", "k", "2");
        ADD_FAILURE() << "wrote while another writer held the lock";
    } catch (const velmora::LockError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + game.string() +
                                             ": inny program zapisuje ten plik i od 1 s nie "
                                             "robi postępu");
    }
    velmora::safe_save_testing::setLockWait(std::chrono::milliseconds(5000));
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\n");

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    // A killed holder's lock goes with it.
    ProfileStore(game.string()).WriteString("a", "k", "3");
    EXPECT_EQ(get(game), "[a]\r\nk=3\r\n");
}

TEST(SafeSaveLock, TheLockCoversOneFileNotItsFolder) {
    Arena arena;
    const auto one = arena.game() / "one.pgt";
    const auto two = arena.game() / "two.pgt";
    // The callback runs while "one" is locked; the string it returns becomes the content of "one".
    velmora::rewriteFileAtomic(one.string(), [&](std::string) -> std::optional<std::string> {
        // While "one" is locked, a save of "two" in the same folder goes through.
        ProfileStore(two.string()).WriteString("a", "k", "2");
        return std::string("[a]\r\nk=1\r\n");
    });
    EXPECT_EQ(get(one), "[a]\r\nk=1\r\n");
    EXPECT_EQ(get(two), "[a]\r\nk=2\r\n");
}

TEST(SafeSave, ALongFileNameSaves) {
    Arena arena;
    // The name is one byte under the usual 255-byte name limit, and two saves in a row beside it
    // must both succeed.
    const auto game = arena.game() / (std::string(250, 'g') + ".pgt"); // 254 bytes
    ProfileStore(game.string()).WriteString("a", "k", "1");
    ProfileStore(game.string()).WriteString("a", "k", "2");
    EXPECT_EQ(get(game), "[a]\r\nk=2\r\n");
}

// Three entries sit at temporary names: a regular file, a link to a file outside the folder, and,
// under root only, a regular file owned by uid 65534. Only the first is removed by the next save.
TEST(SafeSave, StaleTemporariesGoOnlyWhenTheyAreOurRegularFiles) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    const auto prefix = SafeSave::temporaryPrefix("g.pgt");
    const auto ours = arena.game() / (prefix + "0123456789ab.tmp");
    const auto link = arena.game() / (prefix + "ba9876543210.tmp");
    const auto victim = arena.outside("victim");
    put(ours, "half a file");
    put(victim, "keep");
    fs::create_symlink(victim, link);
    std::optional<fs::path> foreign;
    if (::geteuid() == 0) {
        foreign = arena.game() / (prefix + "aaaaaaaaaaaa.tmp");
        put(*foreign, "another user's");
        // chown to another user needs root, which is why the foreign file exists only in that
        // case.
        ASSERT_EQ(::chown(foreign->c_str(), 65534, 65534), 0);
    }

    ProfileStore(game.string()).WriteString("a", "k", "2");

    EXPECT_EQ(get(game), "[a]\r\nk=2\r\n");
    // symlink_status judges the name itself, so a dangling link would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(ours)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(get(victim), "keep");
    if (foreign) {
        EXPECT_EQ(get(*foreign), "another user's");
    }
}

struct FolderCase {
    const char* name;
    fs::perms mode;
    bool ownedByWriter;
};

class OddFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(OddFolder, AWriterThatMayWriteThereSaves) {
    Arena arena;
    // Under root the writer is uid 65534, to which asUser drops; otherwise the current user
    // writes.
    const uid_t writer = ::geteuid() == 0 ? 65534 : ::geteuid();
    const auto folder = arena.game();
    // The parent gets every permission added, so the other user can reach the folder.
    fs::permissions(arena.game().parent_path(), fs::perms::all, fs::perm_options::add);
    if (GetParam().ownedByWriter) {
        ASSERT_EQ(::chown(folder.c_str(), writer, writer), 0);
    }
    // The mode is set after chown, so it holds for the new owner.
    fs::permissions(folder, GetParam().mode);
    const auto file = (folder / "g.pgt").string();
    const int status = asUser(writer, [&] {
        ProfileStore store(file);
        store.WriteString("a", "k", "1");
        store.WriteString("a", "n", "2");
        // The result becomes the child's exit status: 0 means the read saw the second write.
        return store.ReadString("a", "n", "") == "2" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // Owner permissions are added back so the test process can read the file from the 0333 folder.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(get(folder / "g.pgt"), "[a]\r\nk=1\r\nn=2\r\n");
}

// The first case is a world-writable sticky folder not owned by the writer. The second is a folder
// owned by the writer that can be entered and written but not listed.
INSTANTIATE_TEST_SUITE_P(
    Folders, OddFolder,
    ::testing::Values(FolderCase{"sticky1777", fs::perms::all | fs::perms::sticky_bit, false},
                      FolderCase{"writeOnly0333",
                                 fs::perms::owner_write | fs::perms::owner_exec |
                                     fs::perms::group_write | fs::perms::group_exec |
                                     fs::perms::others_write | fs::perms::others_exec,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Root's files at the fixed temporary name and the derived lock name must neither block uid 65534
// nor be removed by it. In a sticky folder that user cannot delete them anyway.
TEST(SafeSave, ALeftoverFileOfAnotherUserDoesNotBlockSaves) {
    if (::geteuid() != 0) {
        GTEST_FAIL() << "needs root to make a file of another user";
    }
    Arena arena;
    const auto folder = arena.game();
    fs::permissions(folder.parent_path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    const auto file = folder / "g.pgt";
    // What a killed "sudo" run leaves: root's files at the old temporary and lock names.
    put(folder / ".g.pgt.velmora-tmp", "root's");
    put(folder / oldLockName("g.pgt"), "");
    // Owner-only permissions, so the other user cannot open root's temporary file.
    fs::permissions(folder / ".g.pgt.velmora-tmp", fs::perms::owner_read | fs::perms::owner_write);
    const int status = asUser(65534, [&] {
        ProfileStore(file.string()).WriteString("a", "k", "1");
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get(file), "[a]\r\nk=1\r\n");
    EXPECT_EQ(get(folder / ".g.pgt.velmora-tmp"), "root's");
}

// ---------------------------------------------------------------------------------------------

struct SpecialCase {
    const char* name;
    std::function<std::string(const Arena&)> make; // makes the special file, gives its path
};

class SpecialFile : public ::testing::TestWithParam<SpecialCase> {};

// A path that is no regular file reads as absent: defaults, no sections and cannotRead. Every way
// to read it or write it fails.
TEST_P(SpecialFile, ReadsAsNoFileAtOnceAndIsNeverWritten) {
    Arena arena;
    const std::string path = GetParam().make(arena);
    ProfileStore store(path);
    EXPECT_EQ(store.ReadString("a", "k", "def"), "def");
    EXPECT_TRUE(store.ReadSections().empty());
    EXPECT_EQ(store.readFailure(), velmora::ReadFailure::cannotRead);
    // readFileBytes gives an empty result rather than throwing.
    EXPECT_FALSE(velmora::readFileBytes(path));
    EXPECT_THROW(store.WriteString("a", "k", "1"), velmora::WriteError);
    try {
        velmora::readFileOrThrow(path);
        ADD_FAILURE() << "read";
    } catch (const velmora::ReadError& e) {
        EXPECT_EQ(std::string(e.what()), "nie można odczytać pliku " + path);
        EXPECT_EQ(e.path(), path);
        EXPECT_EQ(e.failure(), velmora::ReadFailure::cannotRead);
    }
    // readErrorFor builds the same error as an object without throwing it.
    EXPECT_EQ(std::string(velmora::readErrorFor(path).what()), "nie można odczytać pliku " + path);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFile,
    ::testing::Values(SpecialCase{"fifo",
                                  [](const Arena& a) {
                                      // A FIFO with no writer; the test finishing shows that
                                      // reading does not wait on it.
                                      const auto p = (a.game() / "fifo.pgt").string();
                                      ::mkfifo(p.c_str(), 0644);
                                      return p;
                                  }},
                      SpecialCase{"device", [](const Arena&) { return std::string("/dev/zero"); }},
                      SpecialCase{"folder",
                                  [](const Arena& a) {
                                      const auto p = a.game() / "folder.pgt";
                                      fs::create_directory(p);
                                      return p.string();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The message text gives the limit as 256 MiB.
TEST(SafeSave, AFileAboveTheLimitIsRefusedWithoutReadingIt) {
    Arena arena;
    const auto path = arena.game() / "sparse.pgt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "[a]\r\nk=1\r\n";
    }
    // One byte over the limit is enough. The size is judged before reading, so the large file is
    // never loaded.
    fs::resize_file(path, velmora::kMaxFileSize + 1); // sparse: costs no disk
    // Filled in by readFileBytes through the pointer it is given.
    velmora::ReadFailure why{};
    EXPECT_FALSE(velmora::readFileBytes(path.string(), &why));
    EXPECT_EQ(why, velmora::ReadFailure::tooLarge);
    EXPECT_EQ(ProfileStore(path.string()).readFailure(), velmora::ReadFailure::tooLarge);
    EXPECT_EQ(ProfileStore(path.string()).ReadString("a", "k", "def"), "def");
    EXPECT_THROW(ProfileStore(path.string()).WriteString("a", "k", "2"), velmora::WriteError);
    // The refused write left the size as it was, so the file was neither rewritten nor truncated.
    EXPECT_EQ(fs::file_size(path), velmora::kMaxFileSize + 1);
    const std::string tooLarge =
        "plik " + path.string() + " jest większy niż 256 MiB, więcej niż czyta zestaw";
    // readFailureText builds the message from the path and the reason; readErrorFor and
    // readFileOrThrow give the same text.
    EXPECT_EQ(velmora::readFailureText(path.string(), why), tooLarge);
    EXPECT_EQ(std::string(velmora::readErrorFor(path.string()).what()), tooLarge);
    try {
        velmora::readFileOrThrow(path.string());
        ADD_FAILURE() << "read";
    } catch (const velmora::ReadError& e) {
        EXPECT_EQ(std::string(e.what()), tooLarge);
        EXPECT_EQ(e.failure(), velmora::ReadFailure::tooLarge);
    }
}

} // namespace
