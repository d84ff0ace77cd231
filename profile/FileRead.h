// Reading a whole file for the store, and what identifies one version of it.
//
// Only a regular file is read. Nothing that could block or act is opened: a FIFO, a device, a
// socket or a folder fails at once, like a missing file. A file larger than kMaxFileSize is not
// read at all (reading it would take as much memory as its stated size, which a sparse file can
// make arbitrarily large): it fails as too large.
//
// The bytes land once in a buffer that is never zero-filled and is shared, not copied, by
// whatever keeps them (the store's parsed document).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The largest file the store reads: 256 MiB, about 400 times a game of 10,000 paragraphs.
inline constexpr std::uint64_t kMaxFileSize = 256ull << 20;

// What identifies one version of a file: a write replaces the file by rename, so the inode
// changes with every write of ours; size and times catch writers that rewrite in place. The
// change time (ctime) is there because the modification time can be set back by anyone who may
// write the file (touch -d), and a rewrite of the same size with its old mtime put back must
// still show; the kernel sets ctime on every change, and no call sets it back.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    std::int64_t ctimeSec = 0, ctimeNsec = 0;
    bool operator==(const FileStamp&) const = default;
};

struct FileContent {
    std::shared_ptr<const char[]> data; // `size` bytes; may be null when size is 0
    std::size_t size = 0;
    FileStamp stamp;
    std::string_view bytes() const { return {data.get(), size}; }
};

enum class ReadFailure {
    cannotRead, // missing, not a regular file, no permission, an I/O error
    tooLarge,   // above kMaxFileSize
};

struct ReadOptions {
    bool followLinks = true; // false: a symbolic link at the path's last part fails to read
};

// The whole regular file at `path` and its stamp; nothing when it cannot be read, with the
// reason in `why` when given.
std::optional<FileContent> readFile(const std::string& path, ReadFailure* why = nullptr,
                                    ReadOptions options = {});
// The same file by the same rules, straight into `bytes` (no second buffer, no copy): for a
// reader that keeps the text alone. False when it cannot be read (`bytes` is then empty).
bool readFileInto(const std::string& path, std::string& bytes, ReadFailure* why = nullptr,
                  ReadOptions options = {});
// The stamp of the regular file at `path`; nothing when there is none.
std::optional<FileStamp> stampOf(const std::string& path);

} // namespace velmora
