// The writers' lock against other users of the machine and against writers stopped at the
// wrong moment: things planted beside the game, root and the owner writing at once, a holder
// stopped between its rename and its release.
#include "ProfileStore.h"
#include "SafeSave.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using velmora::ProfileStore;
using velmora::SafeSave;
using velmora::WriteError;
using namespace velmora::test;

namespace {

// A second account of the machine, made for the test and removed after it.
class SecondAccount {
public:
    SecondAccount() {
        if (::geteuid() != 0)
            return;
        m_name = "vlmr" + std::to_string(::getpid());
        const std::string add =
            "useradd --no-create-home --shell /usr/sbin/nologin " + m_name + " >/dev/null 2>&1";
        if (std::system(add.c_str()) != 0)
            return;
        if (const passwd* pw = ::getpwnam(m_name.c_str())) {
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
        }
    }
    ~SecondAccount() {
        if (m_uid != 0)
            (void)!std::system(("userdel " + m_name + " >/dev/null 2>&1").c_str());
    }
    bool made() const { return m_uid != 0; }
    uid_t uid() const { return m_uid; }

    // Runs `body` in a child process as this account; its exit status.
    template <typename Body> int run(Body&& body) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0)
                ::_exit(90);
            try {
                ::_exit(body());
            } catch (const std::exception&) {
                ::_exit(91);
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }

private:
    std::string m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

#define NEEDS_SECOND_ACCOUNT(account)                                                              \
    if (::geteuid() != 0)                                                                          \
        GTEST_SKIP() << "needs root to make a second account (useradd) and act as it";             \
    if (!(account).made())                                                                         \
    GTEST_SKIP() << "useradd could not make a second account"

// A sticky folder everyone may write, like /tmp.
fs::path stickyFolder(const Arena& arena) {
    fs::permissions(arena.game().parent_path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(arena.game(), fs::perms::all | fs::perms::sticky_bit);
    return arena.game();
}

enum class Plant { folder, socket, fifo, file, link };

struct PlantCase {
    const char* name;
    Plant what;
};

// Every name beside the game that a writers' lock has used or could use: the lock files of
// earlier designs (shared, and one per user), and names a temporary could get.
std::vector<std::string> lockishNames(const std::string& file, uid_t victim) {
    const std::string prefix = SafeSave::temporaryPrefix(file); // ".velmora-<hash>-"
    const std::string tag = prefix.substr(0, prefix.size() - 1);
    return {tag + ".lock", tag + "-" + std::to_string(victim) + ".lock",
            prefix + "000000000000.tmp", file + ".lock", "." + file + ".lock"};
}

bool plant(Plant what, const fs::path& at, const fs::path& victim) {
    switch (what) {
    case Plant::folder:
        return ::mkdir(at.c_str(), 0777) == 0;
    case Plant::socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (at.string().size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, at.c_str());
        return s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    case Plant::fifo:
        return ::mkfifo(at.c_str(), 0666) == 0;
    case Plant::file: {
        // A file anyone may open, held with every lock its planter can take.
        const int fd = ::open(at.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::fcntl(fd, F_OFD_SETLK, &l) == 0;
    }
    case Plant::link:
        return ::symlink(victim.c_str(), at.c_str()) == 0;
    }
    return false;
}

class PlantedBesideTheGame : public ::testing::TestWithParam<PlantCase> {};

// The other account plants its thing at every such name, keeps it (and its locks) while the
// game's owner and root save, and nothing stops or steers their saves.
TEST_P(PlantedBesideTheGame, StopsNoSaveOfOwnerOrRoot) {
    const SecondAccount attacker;
    NEEDS_SECOND_ACCOUNT(attacker);
    Arena arena;
    const auto folder = stickyFolder(arena);
    const auto game = folder / "g.pgt";
    const auto victim = arena.outside("bashrc");
    put(victim, "# private\n");
    constexpr uid_t kOwner = 65534;
    const auto names = lockishNames("g.pgt", kOwner);

    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t planter = ::fork();
    if (planter == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(attacker.uid()) != 0 ||
            ::setuid(attacker.uid()) != 0)
            ::_exit(90);
        ::umask(0);
        char planted = 1;
        for (const auto& n : names)
            planted = planted && plant(GetParam().what, folder / n, victim);
        (void)!::write(ready[1], &planted, 1);
        (void)!::read(go[0], &planted, 1);
        ::_exit(0);
    }
    char planted = 0;
    ASSERT_EQ(::read(ready[0], &planted, 1), 1);
    ASSERT_EQ(planted, 1);

    const int owner = asUser(kOwner, [&] {
        ::umask(022);
        ProfileStore(game.string()).WriteString("a", "k", "1");
        ProfileStore(game.string()).WriteString("a", "k", "2");
        return 0;
    });
    EXPECT_EQ(owner, 0);
    EXPECT_NO_THROW(ProfileStore(game.string()).WriteString("a", "r", "3"));

    (void)!::write(go[1], &planted, 1);
    int status = 0;
    ::waitpid(planter, &status, 0);
    for (const int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    EXPECT_EQ(get(game), "[a]\r\nk=2\r\nr=3\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(game.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(get(victim), "# private\n");
    for (const auto& n : names)
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder / n))) << n << " was removed";
}

INSTANTIATE_TEST_SUITE_P(SafeSaveLock, PlantedBesideTheGame,
                         ::testing::Values(PlantCase{"folder", Plant::folder},
                                           PlantCase{"socket", Plant::socket},
                                           PlantCase{"fifo", Plant::fifo},
                                           PlantCase{"file", Plant::file},
                                           PlantCase{"link", Plant::link}),
                         [](const auto& info) { return std::string(info.param.name); });

// Someone who may read the game but not write it cannot take its writers' lock: the lock needs
// the game open for writing.
TEST(SafeSaveLock, OnlyThoseWhoMayWriteTheGameCanHoldItsLock) {
    const SecondAccount reader;
    NEEDS_SECOND_ACCOUNT(reader);
    Arena arena;
    const auto folder = stickyFolder(arena);
    const auto game = folder / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    fs::permissions(game, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const int attempt = reader.run([&] {
        const int fd = ::open(game.c_str(), O_WRONLY | O_NOFOLLOW);
        if (fd >= 0)
            return 1;
        const int readOnly = ::open(game.c_str(), O_RDONLY);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        // A write lock needs a descriptor open for writing.
        return readOnly >= 0 && ::fcntl(readOnly, F_OFD_SETLK, &l) != 0 && errno == EBADF ? 0 : 2;
    });
    EXPECT_EQ(attempt, 0);
}

// Root and the game's owner save the same game in a sticky folder at the same time, each many
// times: every save acknowledged (returned without an error) is in the file at the end.
TEST(SafeSaveLock, RootAndTheOwnerWritingAtOnceLoseNoAcknowledgedWrite) {
    const SecondAccount owner;
    NEEDS_SECOND_ACCOUNT(owner);
    Arena arena;
    const auto folder = stickyFolder(arena);
    const auto game = folder / "g.pgt";
    constexpr int kWrites = 100;
    int ack[2];
    ASSERT_EQ(::pipe(ack), 0);
    ASSERT_EQ(owner.run([&] {
        ::umask(022);
        ProfileStore(game.string()).WriteString("start", "k", "0");
        return 0;
    }),
              0);

    const auto writer = [&](const std::string& who) {
        return [&, who] {
            for (int i = 0; i < kWrites; ++i) {
                try {
                    ProfileStore(game.string()).WriteString(who, "k" + std::to_string(i), "x");
                    const char one = 1;
                    (void)!::write(ack[1], &one, 1);
                } catch (const WriteError&) {
                }
            }
            return 0;
        };
    };
    const pid_t rootWriter = ::fork();
    if (rootWriter == 0)
        ::_exit(writer("root")());
    const int ownerStatus = owner.run(writer("owner"));
    int rootStatus = 0;
    ::waitpid(rootWriter, &rootStatus, 0);
    ::close(ack[1]);
    int acknowledged = 0;
    char byte;
    while (::read(ack[0], &byte, 1) == 1)
        ++acknowledged;
    ::close(ack[0]);
    EXPECT_EQ(ownerStatus, 0);
    EXPECT_TRUE(WIFEXITED(rootStatus) && WEXITSTATUS(rootStatus) == 0);

    const ProfileStore store(game.string());
    int kept = 0;
    for (const std::string who : {"root", "owner"}) {
        for (int i = 0; i < kWrites; ++i)
            kept += store.ReadString(who, "k" + std::to_string(i), "") == "x" ? 1 : 0;
    }
    EXPECT_EQ(acknowledged, 2 * kWrites) << "a save was refused while the other made progress";
    EXPECT_EQ(kept, acknowledged) << "acknowledged writes were lost";
    struct stat st {};
    ASSERT_EQ(::lstat(game.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner.uid());
}

// A writer that has renamed its new file into place and then stops (Ctrl+Z, or descheduled)
// before it lets its lock go: another writer waits for it, however long the stop lasts within
// the bound, and finishes once it goes on. The waiter comes before the rename (queued on the old
// file, it moves to the new one) or after it.
std::mutex g_waitMutex;
std::condition_variable g_waitReady;
int g_waits = 0;

void noteWaiting() {
    std::lock_guard lock(g_waitMutex);
    ++g_waits;
    g_waitReady.notify_all();
}

void awaitWaits(int count) {
    std::unique_lock lock(g_waitMutex);
    g_waitReady.wait(lock, [count] { return g_waits >= count; });
}

class StoppedAfterRename : public ::testing::TestWithParam<bool> {};

TEST_P(StoppedAfterRename, TheWaiterWaitsThenFinishes) {
    const bool waiterFirst = GetParam();
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    int locked[2], go[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        velmora::safe_save_testing::setRenamedHook([] { ::raise(SIGSTOP); });
        velmora::rewriteFileAtomic(game.string(), [&](std::string current) {
            char byte = 1;
            (void)!::write(locked[1], &byte, 1);
            (void)!::read(go[0], &byte, 1);
            return std::optional<std::string>(current + "holder=1\r\n");
        });
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1); // the holder has the lock
    const auto renameAndStop = [&] {
        (void)!::write(go[1], &byte, 1);
        int stopped = 0;
        ASSERT_EQ(::waitpid(holder, &stopped, WUNTRACED), holder);
        ASSERT_TRUE(WIFSTOPPED(stopped)) << "the holder did not stop after its rename";
    };
    if (!waiterFirst)
        renameAndStop();

    g_waits = 0;
    velmora::safe_save_testing::setWaitingHook(&noteWaiting);
    // The stop is not what is measured here: the bound is far beyond the test.
    velmora::safe_save_testing::setLockWait(std::chrono::minutes(5));
    std::atomic<bool> saved{false};
    std::thread waiter([&] {
        ProfileStore(game.string()).WriteString("a", "waiter", "2");
        saved = true;
    });
    awaitWaits(1);
    if (waiterFirst) {
        renameAndStop();
        awaitWaits(2); // moved to the new file, and waits there
    }
    EXPECT_FALSE(saved) << "wrote while the holder had not let its lock go";
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\nholder=1\r\n");

    ::kill(holder, SIGCONT);
    waiter.join();
    velmora::safe_save_testing::setWaitingHook(nullptr);
    velmora::safe_save_testing::setLockWait(std::chrono::seconds(5));
    EXPECT_TRUE(saved);
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\nholder=1\r\nwaiter=2\r\n");
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {locked[0], locked[1], go[0], go[1]})
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(SafeSaveLock, StoppedAfterRename, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "waiterQueuedBefore"
                                                           : "waiterComingAfter");
                         });

// Stopped there for longer than the bound, the holder makes no progress: the waiter gives up
// with the lock's own reason, and the file is the holder's.
TEST(SafeSaveLock, AHolderStoppedAfterItsRenameForTheWholeBoundEndsTheWait) {
    Arena arena;
    const auto game = arena.game() / "g.pgt";
    put(game, "[a]\r\nk=1\r\n");
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        velmora::safe_save_testing::setRenamedHook([] { ::raise(SIGSTOP); });
        ProfileStore(game.string()).WriteString("a", "holder", "1");
        ::_exit(0);
    }
    int stopped = 0;
    ASSERT_EQ(::waitpid(holder, &stopped, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    velmora::safe_save_testing::setLockWait(std::chrono::milliseconds(200));
    EXPECT_THROW(ProfileStore(game.string()).WriteString("a", "waiter", "2"), velmora::LockError);
    velmora::safe_save_testing::setLockWait(std::chrono::seconds(5));
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\nholder=1\r\n");
    ::kill(holder, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ProfileStore(game.string()).WriteString("a", "waiter", "2");
    EXPECT_EQ(get(game), "[a]\r\nk=1\r\nholder=1\r\nwaiter=2\r\n");
}

// Two writers making the same missing file at once: the one that comes second starts over on
// the file the first made, so both entries stand.
TEST(SafeSave, TwoWritersMakingOneNewFileKeepBothEntries) {
    Arena arena;
    const auto game = arena.game() / "nowa.pgt";
    int calls = 0;
    velmora::rewriteFileAtomic(game.string(), [&](std::string current) {
        if (++calls == 1) {
            // Another writer makes the file while this one prepares its content.
            ProfileStore(game.string()).WriteString("a", "first", "1");
        }
        return std::optional<std::string>(current + "[b]\r\nsecond=2\r\n");
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(get(game), "[a]\r\nfirst=1\r\n[b]\r\nsecond=2\r\n");
}

} // namespace
