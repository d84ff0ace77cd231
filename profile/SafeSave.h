// Safe saving: how every file of the kit is replaced, in one class.
//
// A save takes the writers' lock of the file, reads what the file holds now, lets the caller
// make the new content from it, writes that to a fresh temporary file in the same folder,
// flushes it to disk, renames it over the file and flushes the folder. A reader at the same time
// sees the old file or the new one, never half of one; two writers never lose each other's
// entries. The file's permissions (and, for root, its owner) are kept.
//
// The lock covers one file: a lock file ".velmora-<hash of the name>.lock" beside it, opened
// without following links (a symbolic link planted at that name is removed, never followed), locked
// with flock() (LockFileEx on Windows) and removed again by the writer that held it. Waiting for it
// is bounded (5 seconds); a lock that cannot be taken in time, or fails, stops the save: a write is
// never made unlocked.
//
// The temporary file gets a fresh unpredictable name per save, ".velmora-<hash>-<random>.tmp"
// (short whatever the file's own name), and is created with O_CREAT|O_EXCL|O_NOFOLLOW, so no
// file or link planted in the folder can redirect the write; permissions are set on the
// descriptor we created. Temporary files of ours that a killed writer left are removed under the
// lock, and only when they are regular files owned by this user.
//
// A symbolic link at the file's name: `follow` (a game file the author chose) writes its target,
// as the author meant; `replace` (the kit's own side files) never writes through it: the link
// itself is replaced by the new file and its target is neither read nor changed.
//
// Anything that stops the save throws WriteError ("Unable to write to <path>", LockError when the
// lock is the cause) and leaves the file as it was: an empty path, a read-only file or folder
// (checked explicitly, since a rename would bypass the file's own bits, and for root: no write
// bit at all), a vanished folder, something that is not a regular file, a file too large to
// read, a failed write, flush or rename.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

enum class LinkPolicy { follow, replace };

class SafeSave {
public:
    // `change` gets the file's current bytes (empty for a missing file) and returns the new
    // content, or nothing to leave the file alone. An error it throws leaves the file as it was
    // and passes through.
    using Change = std::function<std::optional<std::string>(std::string)>;

    explicit SafeSave(std::string path, LinkPolicy links = LinkPolicy::follow);

    // Makes the save; whether the file was replaced (false when `change` gave nothing).
    bool save(const Change& change);

    // The names beside a file called `fileName`: its lock file, and the start of its temporary
    // files' names (then 12 random hex digits and ".tmp").
    static std::string lockFileName(const std::string& fileName);
    static std::string temporaryPrefix(const std::string& fileName);

private:
    std::string m_path;
    LinkPolicy m_links;
};

// Seams for tests: the lock's bound and the lock call itself.
namespace safe_save_testing {
// How long a save waits for the lock (5 seconds unless set).
void setLockWait(std::chrono::milliseconds wait);
// Replaces flock() for the following saves (nullptr restores it), so a test can make it fail.
void setLockCall(int (*call)(int fd, int operation));
} // namespace safe_save_testing

} // namespace velmora
