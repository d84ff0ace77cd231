// Reading a whole file for the store, and what identifies one version of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// What identifies one version of a file: a write replaces the file by rename, so the inode
// changes with every write of ours; size and time catch writers that rewrite in place.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileContent {
    std::string bytes;
    FileStamp stamp;
};

// The whole regular file at `path` and its stamp; nothing when it cannot be read.
std::optional<FileContent> readFile(const std::string& path);
// The stamp of the regular file at `path`; nothing when there is none.
std::optional<FileStamp> stampOf(const std::string& path);

} // namespace velmora
