// Saving against another user of the machine, played as that user would: links planted in a
// shared sticky folder, the writers' lock held against its owner, a live temporary of a name
// that shares our tag, and the reasons a failed save gives.
#include "ProfileStore.h"
#include "SafeSave.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

using velmora::ProfileStore;
using velmora::SafeSave;
using velmora::WriteError;
using namespace velmora::test;

namespace {

constexpr uid_t kVictim = 65534;   // nobody: the author whose file is attacked
constexpr uid_t kAttacker = 65533; // another user of the machine (no account needed to be one)

#define NEEDS_ROOT()                                                                               \
    if (::geteuid() != 0)                                                                          \
    GTEST_SKIP() << "needs root to act as two other users of the machine"

// A child process that holds what `hold` opened until it is told to go: the attacker's side.
class Holder {
public:
    template <typename Hold> Holder(uid_t uid, Hold&& hold) {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            if (::geteuid() == 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(90);
            const char held = hold() ? 1 : 0;
            (void)!::write(ready[1], &held, 1);
            char byte;
            (void)!::read(go[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char held = 0;
        m_held = ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~Holder() {
        ::close(m_go);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_held = false;
};

// Opens `path` (making it, mode 0666) and holds every lock anyone may take on it.
bool holdEveryLock(const std::string& path) {
    ::umask(0);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
    if (fd < 0)
        return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return ::flock(fd, LOCK_EX) == 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

fs::path sharedFolder(const Arena& arena, fs::perms mode, uid_t owner = 0) {
    fs::permissions(arena.game().parent_path(), fs::perms::all, fs::perm_options::add);
    EXPECT_EQ(::chown(arena.game().c_str(), owner, owner), 0);
    fs::permissions(arena.game(), mode);
    return arena.game();
}

// ---------------------------------------------------------------------------------------------
// Links in a sticky folder everyone may write.

struct LinkCase {
    const char* name;
    uid_t folderOwner;
    uid_t linkOwner; // who plants the link
    bool sticky;
    bool followed;
};

class PlantedLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PlantedLink, IsFollowedOnlyWhenTheKernelsRuleWouldFollowIt) {
    NEEDS_ROOT();
    const LinkCase& c = GetParam();
    Arena arena;
    const auto folder = sharedFolder(
        arena, c.sticky ? fs::perms::all | fs::perms::sticky_bit : fs::perms::all, c.folderOwner);
    const auto victim = arena.outside("victim.pgt");
    put(victim, "[a]\r\nk=1\r\n");
    ASSERT_EQ(::chown(victim.c_str(), kVictim, kVictim), 0);
    const auto link = folder / "out.pgt";
    ASSERT_EQ(asUser(c.linkOwner, [&] { return ::symlink(victim.c_str(), link.c_str()); }), 0);

    const int status = asUser(kVictim, [&] {
        try {
            ProfileStore(link.string()).WriteString("a", "k", "2");
            return 0;
        } catch (const WriteError& e) {
            const std::string said = e.what();
            return said.find(link.string()) != std::string::npos &&
                           said.find("należy do innego użytkownika") != std::string::npos
                       ? 1
                       : 2;
        }
    });
    EXPECT_EQ(status, c.followed ? 0 : 1);
    EXPECT_EQ(get(victim), c.followed ? "[a]\r\nk=2\r\n" : "[a]\r\nk=1\r\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(
    SafeSaveAttack, PlantedLink,
    ::testing::Values(LinkCase{"anotherUsersLinkInSharedStickyFolder", 0, kAttacker, true, false},
                      LinkCase{"ourOwnLinkInSharedStickyFolder", 0, kVictim, true, true},
                      LinkCase{"theFolderOwnersLink", kAttacker, kAttacker, true, true},
                      LinkCase{"anotherUsersLinkWhereAnyoneMayReplaceAnything", 0, kAttacker, false,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The writers' lock.

// Someone who may read the game but not write it cannot even open its lock file, so cannot hold
// it against the game's owner (a read lock would do that as well as a write lock).
struct PlantedLockCase {
    const char* name;
    fs::perms folderMode;
    bool perUserName; // the attacker plants the name earlier versions gave each user
};

class PlantedLock : public ::testing::TestWithParam<PlantedLockCase> {};

// The attacker makes the lock file earlier versions used before the owner's first save and holds
// every lock on it: the lock is the game's own, so nothing there stops the save.
TEST_P(PlantedLock, DoesNotStopTheOwnersSaveOrSaysWhy) {
    NEEDS_ROOT();
    const PlantedLockCase& c = GetParam();
    Arena arena;
    const auto folder = sharedFolder(arena, c.folderMode);
    const auto game = folder / "g.pgt";
    const std::string prefix = SafeSave::temporaryPrefix("g.pgt");
    std::string lockName = prefix.substr(0, prefix.size() - 1) + ".lock";
    if (c.perUserName)
        lockName.insert(lockName.size() - 5, "-" + std::to_string(kVictim));
    const Holder attacker(kAttacker, [&] { return holdEveryLock((folder / lockName).string()); });
    ASSERT_TRUE(attacker.held());

    const int status = asUser(kVictim, [&] {
        velmora::safe_save_testing::setLockWait(std::chrono::milliseconds(1000));
        try {
            ProfileStore(game.string()).WriteString("a", "k", "1");
            return 0;
        } catch (const WriteError& e) {
            return std::string(e.what()).find(lockName) != std::string::npos ? 1 : 2;
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    SafeSaveLock, PlantedLock,
    ::testing::Values(
        PlantedLockCase{"folderBothMayWrite", fs::perms::all, false},
        PlantedLockCase{"sharedStickyFolder", fs::perms::all | fs::perms::sticky_bit, false},
        PlantedLockCase{"sharedStickyFolderOwnName", fs::perms::all | fs::perms::sticky_bit, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Temporaries.

// Another writer's temporary that bears our tag (two names whose short hashes agree) is live
// while it is locked: our clean-up leaves it; once its writer is gone, it goes.
TEST(SafeSave, ALiveTemporaryWithOurTagIsLeftAlone) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    const auto live = arena.game() / (SafeSave::temporaryPrefix("g.pgt") + "0123456789ab.tmp");
    {
        const Holder writer(::geteuid(), [&] {
            const int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            struct flock l {};
            l.l_type = F_WRLCK;
            l.l_whence = SEEK_SET;
            return fd >= 0 && ::write(fd, "half", 4) == 4 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
        });
        ASSERT_TRUE(writer.held());
        ProfileStore(game.string()).WriteString("a", "k", "2");
        EXPECT_EQ(get(live), "half");
    }
    ProfileStore(game.string()).WriteString("a", "k", "3");
    EXPECT_FALSE(fs::exists(live));
    EXPECT_EQ(get(game), "[a]\r\nk=3\r\n");
}

TEST(SafeSave, TemporariesOfTwoNamesDoNotShareATag) {
    EXPECT_NE(SafeSave::temporaryPrefix("a.pgt"), SafeSave::temporaryPrefix("b.pgt"));
    EXPECT_EQ(SafeSave::temporaryPrefix("a.pgt").size(), std::string(".velmora-").size() + 17);
}

// ---------------------------------------------------------------------------------------------
// Why a save failed.

struct ReasonCase {
    const char* name;
    std::function<std::string(const Arena&)> make; // prepares, gives the path to save
    const char* reason;
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedSave : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(FailedSave, SaysWhyInPolishAfterTheFixedText) {
    Arena arena;
    const std::string path = GetParam().make(arena);
    try {
        ProfileStore(path).WriteString("a", "k", "1");
        FAIL() << "saved";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": " + GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SafeSave, FailedSave,
    ::testing::Values(
        ReasonCase{"readOnlyFolder",
                   [](const Arena& a) {
                       fs::permissions(a.game(), fs::perms::owner_read | fs::perms::owner_exec);
                       return (a.game() / "g.pgt").string();
                   },
                   "folder tylko do odczytu"},
        ReasonCase{"readOnlyFile",
                   [](const Arena& a) {
                       put(a.game() / "g.pgt", "[a]\n");
                       fs::permissions(a.game() / "g.pgt", fs::perms::owner_read);
                       return (a.game() / "g.pgt").string();
                   },
                   "plik tylko do odczytu"},
        ReasonCase{"missingFolder",
                   [](const Arena& a) { return (a.game() / "nie-ma" / "g.pgt").string(); },
                   "folder nie istnieje"},
        ReasonCase{
            "nameTooLong",
            [](const Arena& a) { return (a.game() / (std::string(255, 'g') + ".pgt")).string(); },
            "za długa nazwa pliku"},
        ReasonCase{"folderAtTheName",
                   [](const Arena& a) {
                       fs::create_directory(a.game() / "g.pgt");
                       return (a.game() / "g.pgt").string();
                   },
                   "to jest folder, nie plik"},
        ReasonCase{"fileAsFolder",
                   [](const Arena& a) {
                       put(a.game() / "plik", "");
                       return (a.game() / "plik" / "g.pgt").string();
                   },
                   "część ścieżki nie jest folderem"},
        ReasonCase{"noName", [](const Arena&) { return std::string(); }, "nie podano nazwy pliku"}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk: a small file system of its own, filled up.
TEST(FailedSave, OnAFullDiskSaysSo) {
    NEEDS_ROOT();
    Arena arena;
    const auto disk = arena.game() / "dysk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno) << ")";
    const auto path = (disk / "g.pgt").string();
    put(path, "[a]\r\nk=1\r\n");
    std::string message;
    try {
        ProfileStore(path).WriteString("a", "k", std::string(200 * 1024, 'x'));
    } catch (const WriteError& e) {
        message = e.what();
    }
    const std::string now = get(path);
    ::umount(disk.c_str());
    EXPECT_EQ(message, "Unable to write to " + path + ": brak miejsca na dysku");
    EXPECT_EQ(now, "[a]\r\nk=1\r\n");
}

} // namespace
