// Safe saving: how every file of the kit is replaced, in one class.
//
// A save takes the writers' lock of the file, reads what the file holds now, lets the caller
// make the new content from it, writes that to a fresh temporary file in the same folder,
// flushes it to disk, renames it over the file and flushes the folder. A reader at the same time
// sees the old file or the new one, never half of one; two writers never lose each other's
// entries. The file's permissions (and, for root, its owner) are kept.
//
// The writers' lock is WriterLock's (WriterLock.h states its contract): a lock on the file itself,
// opened for writing, so every writer of the file, whoever it is, excludes every other, and no
// name another user can create beside the file may block or split them. A file that does not
// exist yet has nothing to lock: the new file is put at the name only where none stands yet, and
// when another writer made the file first, the save starts over with that file's lock and
// content (so `change` may be called again, each time with what the file then holds).
//
// The temporary file gets a fresh unpredictable name per save, ".velmora-<hash>-<random>.tmp"
// (short whatever the file's own name; the hash is 64 bits of the name), and is created with
// O_CREAT|O_EXCL|O_NOFOLLOW, so no file or link planted in the folder can redirect the write;
// permissions are set on the descriptor we created. It is locked while it is written. Temporary
// files of ours that a killed writer left are removed under the file's lock, and only when they
// are regular files owned by this user that no live writer holds locked.
//
// A symbolic link at the file's name: `follow` (a game file the author chose) writes its target,
// as the author meant; `replace` (the kit's own side files) never writes through it: the link
// itself is replaced by the new file and its target is neither read nor changed. A link in a
// sticky folder everyone may write is followed only when it belongs to the caller or to the
// folder's owner (the kernel's own rule for the links it follows, which does not cover a link we
// resolve ourselves); any other stops the save with a message that names the link.
//
// Anything that stops the save throws WriteError ("Unable to write to <path>: <reason>", the
// reason in Polish; LockError when the lock is the cause) and leaves the file as it was: an
// empty path, a read-only file or folder (checked explicitly, since a rename would bypass the
// file's own bits, and for root: no write bit at all), a vanished folder, something that is not a
// regular file, a file too large to read, a failed write, flush or rename (the reason from the
// system's error: "brak miejsca na dysku", "za długa nazwa pliku", ...).
#pragma once

#include "WriterLock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

enum class LinkPolicy { follow, replace };

class SafeSave {
public:
    // `change` gets the file's current bytes (empty for a missing file) and returns the new
    // content, or nothing to leave the file alone. It is called again, with the new content,
    // when the file was missing and another writer created it meanwhile. An error it throws leaves
    // the file as it was and passes through.
    using Change = std::function<std::optional<std::string>(std::string)>;

    explicit SafeSave(std::string path, LinkPolicy links = LinkPolicy::follow);

    // Makes the save; whether the file was replaced (false when `change` gave nothing).
    bool save(const Change& change);

    // The file a save of `path` replaces: for `follow` the end of its links, by the rule above
    // (WriteError naming a link that may not be followed), for `replace` the path itself.
    static std::string target(const std::string& path, LinkPolicy links = LinkPolicy::follow);

    // The start of the names of the temporary files beside a file called `fileName` (then 12
    // random hex digits and ".tmp").
    static std::string temporaryPrefix(const std::string& fileName);

private:
    std::string m_path;
    LinkPolicy m_links;
};

} // namespace velmora
