// Safe saving: how every file of the kit is replaced, in one class.
//
// A save takes the writers' lock of the file, reads what the file holds now, lets the caller
// make the new content from it, writes that to a temporary file in the same folder, flushes it
// to disk, renames it over the file and flushes the folder. A reader at the same time sees the
// old file or the new one, never half of one; two writers never lose each other's entries.
// The file's permissions (and, for root, its owner) are kept; a symbolic link is followed to
// its target.
//
// Anything that stops the save throws WriteError ("Unable to write to <path>") and leaves the
// file as it was: an empty path, a read-only file or folder (checked explicitly, since a rename
// would bypass the file's own bits, and for root: no write bit at all), a vanished folder,
// something that is not a regular file, a failed write, flush or rename.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora {

class SafeSave {
public:
    // `change` gets the file's current bytes (empty for a missing file) and returns the new
    // content, or nothing to leave the file alone. An error it throws leaves the file as it was
    // and passes through.
    using Change = std::function<std::optional<std::string>(std::string)>;

    explicit SafeSave(std::string path);

    // Makes the save; whether the file was replaced (false when `change` gave nothing).
    bool save(const Change& change);

private:
    std::string m_path;
};

} // namespace velmora
