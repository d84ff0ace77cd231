// The writers' lock of one file: how the kit's writers of a file take turns.
//
// The contract, which SafeSave relies on:
//
// - The lock is on the file itself: open-file-description write locks (fcntl F_OFD_SETLKW) of
//   the file's first two bytes (the turn, and the gate a waiter holds so that the writer that
//   just saved queues behind it), on the file opened for writing. The other bytes are free for
//   other uses, such as marking a temporary live. Only a process that may write the file can open
//   it so, and the lock uses no other name: nothing another user creates beside the file (a file, a
//   folder, a socket, a FIFO, a link) can hold the lock, block it or make two writers lock
//   different things. Root and the file's owner lock the same file, so every writer of one file
//   excludes every other, whoever it is.
// - A writer replaces the file by renaming a new one over it; the name then names another file.
//   So once the lock is granted, the name is checked to still name the locked file; when it does
//   not, the lock of the new file is taken instead. A writer locks its new file before it renames
//   it into place and lets it go last (holdNewFile), so a writer that was waiting on the old file
//   queues on the new one while the holder finishes, and gets its turn in order. Holding a
//   WriterLock, the caller is the only writer that may replace the file at that name until the lock
//   goes (on destruction).
// - A missing file has nothing to lock: the lock then holds nothing (file() is null), and the
//   writer must create the file only where none stands yet (a rename that replaces nothing), and
//   start over with the lock of the file when another writer made it first.
// - Waiting is in the kernel's queue, and lasts as long as the holder makes progress, whatever
//   step it is in: writing its new file (a temporary of the file's, named with the given prefix,
//   grows), replacing the file (the name then names another file: the wait ends at once and the
//   new file is locked), or anything that changes the file. A holder that makes no progress for
//   the whole bound (5 seconds) ends the wait with LockError; a lock that cannot be had stops the
//   save, a write is never made unlocked.
// - Readers take no lock. A process that ends, however it ends, lets its lock go.
// - The one thing someone else can do against it: whoever may read the file may take a read
//   lock on it, which a write lock waits for. That holder makes no progress, so the wait ends
//   within the bound with LockError; it can delay a save, never split writers or steer a write.
#pragma once

#include <chrono>
#include <string>

#ifdef _WIN32
#include <filesystem>
#else
#include <sys/stat.h>
#endif

struct flock;

namespace velmora {

#ifdef _WIN32

// On Windows a file being replaced cannot be held open by others, so the lock is a lock file
// beside the file, locked with LockFileEx; the bound for a holder is the same.
class WriterLock {
public:
    WriterLock(const std::filesystem::path& lockPath, const std::string& shown);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    void* m_handle = nullptr;
};

#else

class WriterLock {
public:
    // Locks the regular file `path` (links already resolved; a link there is not followed).
    // `shown` is the name errors give; `temporaryPrefix` the start of the names, beside the file,
    // of the temporaries its writers write. Throws WriteError when the file cannot be opened for
    // writing or is no regular file, LockError when the holder makes no progress.
    WriterLock(const std::string& path, const std::string& shown,
               const std::string& temporaryPrefix);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // The locked file's status; null when no file stood at the name (nothing is locked).
    const struct stat* file() const { return m_fd >= 0 ? &m_file : nullptr; }

    // Takes the lock of a writer's new file (`fd`, open for writing) before it is renamed into
    // place; the lock goes when `fd` is closed. Writers that come once the name names it queue on
    // it, and a writer that saves again goes behind them. The caller lets this WriterLock go
    // before it closes `fd`. False when the lock cannot be had (the new file is then put in
    // place all the same: the old file's lock still excludes the others).
    static bool holdNewFile(int fd);

private:
    void release();

    int m_fd = -1;
    struct stat m_file {};
};

#endif

// Seams for tests: the lock's bound, the lock call itself, and two moments of a save.
namespace safe_save_testing {
// How long a waiter waits for a holder that makes no progress (5 seconds unless set).
void setLockWait(std::chrono::milliseconds wait);
// Replaces fcntl() for the writers' lock in the following saves (nullptr restores it), so a
// test can make it fail.
void setLockCall(int (*call)(int fd, int command, struct flock* lock));
// Called when a writer starts waiting in the kernel's queue for a holder (nullptr: nothing).
void setWaitingHook(void (*hook)());
// Called by a save right after it renamed its new file over the old one, while it still holds
// the lock (nullptr: nothing).
void setRenamedHook(void (*hook)());
} // namespace safe_save_testing

namespace writer_lock_detail {
std::chrono::milliseconds lockWait();
void renamed();
} // namespace writer_lock_detail

} // namespace velmora
