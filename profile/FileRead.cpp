#include "FileRead.h"
#include "Memory.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#ifdef _WIN32
#include <fstream>
#else
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {

#ifdef _WIN32

std::optional<FileContent> readFile(const std::string& path, ReadFailure* why,
                                    ReadOptions options) {
    const auto fail = [why](ReadFailure f) -> std::optional<FileContent> {
        if (why)
            *why = f;
        return std::nullopt;
    };
    std::error_code ec;
    const auto p = fs::u8path(path);
    const auto status = options.followLinks ? fs::status(p, ec) : fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(status))
        return fail(ReadFailure::cannotRead);
    const auto size = fs::file_size(p, ec);
    if (ec)
        return fail(ReadFailure::cannotRead);
    if (size > kMaxFileSize)
        return fail(ReadFailure::tooLarge);
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return fail(ReadFailure::cannotRead);
    std::shared_ptr<char[]> data(new char[size ? size : 1]);
    in.read(data.get(), static_cast<std::streamsize>(size));
    FileContent c;
    c.size = static_cast<std::size_t>(in.gcount());
    c.data = std::move(data);
    c.stamp.size = size;
    c.stamp.mtimeSec = fs::last_write_time(p, ec).time_since_epoch().count();
    return c;
}

bool readFileInto(const std::string& path, std::string& bytes, ReadFailure* why,
                  ReadOptions options) {
    const auto c = readFile(path, why, options);
    bytes = c ? std::string(c->bytes()) : std::string();
    return c.has_value();
}

std::optional<FileStamp> stampOf(const std::string& path) {
    std::error_code ec;
    const auto p = fs::u8path(path);
    if (!fs::is_regular_file(p, ec))
        return std::nullopt;
    const auto size = fs::file_size(p, ec);
    if (ec)
        return std::nullopt;
    FileStamp s;
    s.size = size;
    s.mtimeSec = fs::last_write_time(p, ec).time_since_epoch().count();
    return s;
}

#else

namespace {

FileStamp stampFrom(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

// Reads into `to` until it is full or the file ends; how many bytes came, or -1.
ssize_t readUpTo(int fd, char* to, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// A buffer of `size` bytes, never zero-filled by us. A large one is asked for in huge pages:
// the kernel must clear and map every fresh page the read lands in, and faulting a 6 MB buffer
// in 4 KB pages costs many times the read itself. The last large buffer let go is kept and
// reused, so a program that reads a changed file again and again (the player while the editor
// saves) faults no page after the second read; it holds at most one file's size more.
constexpr std::size_t kHuge = 2u << 20;

struct Spare {
    std::mutex mutex;
    char* data = nullptr;
    std::size_t capacity = 0;
} g_spare;

void letGo(char* data, std::size_t capacity) {
    std::lock_guard lock(g_spare.mutex);
    if (capacity > g_spare.capacity) {
        std::free(g_spare.data);
        g_spare.data = data;
        g_spare.capacity = capacity;
    } else {
        std::free(data);
    }
}

std::shared_ptr<char[]> buffer(std::size_t size) {
    if (size < kHuge)
        return std::shared_ptr<char[]>(new char[size]);
    char* p = nullptr;
    std::size_t capacity = 0;
    {
        std::lock_guard lock(g_spare.mutex);
        if (g_spare.capacity >= size) {
            p = std::exchange(g_spare.data, nullptr);
            capacity = std::exchange(g_spare.capacity, 0);
        }
    }
    if (!p) {
        capacity = (size + kHuge - 1) / kHuge * kHuge;
        p = static_cast<char*>(std::aligned_alloc(kHuge, capacity));
        if (!p)
            throw std::bad_alloc();
        ::madvise(p, capacity, MADV_HUGEPAGE); // a hint: without huge pages it works as before
    }
    return std::shared_ptr<char[]>(p, [capacity](char* q) { letGo(q, capacity); });
}

// The whole regular file at `path` into a buffer `Into` provides: grow(n) makes room for n bytes
// (keeping those read so far) and returns them, done(n) keeps the first n. The one reading of a
// file, whatever holds the bytes afterwards.
template <typename Into>
std::optional<FileStamp> readInto(const std::string& path, ReadFailure* why, ReadOptions options,
                                  Into& into) {
    const auto fail = [why](ReadFailure f) -> std::optional<FileStamp> {
        if (why)
            *why = f;
        return std::nullopt;
    };
    // Look before opening: opening a device can act on it (a tape rewinds, a terminal becomes
    // ours), and opening a FIFO waits for a writer. O_NONBLOCK covers what is swapped in between.
    struct stat st {};
    if ((options.followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0 ||
        !S_ISREG(st.st_mode))
        return fail(ReadFailure::cannotRead);
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!options.followLinks)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return fail(ReadFailure::cannotRead);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ReadFailure::cannotRead);
    const auto stated = static_cast<std::uint64_t>(st.st_size);
    if (stated > kMaxFileSize)
        return fail(ReadFailure::tooLarge);

    // One spare byte shows whether the file grew since fstat.
    std::size_t capacity = static_cast<std::size_t>(stated) + 1;
    ssize_t got = readUpTo(fd, into.grow(capacity), capacity);
    while (got == static_cast<ssize_t>(capacity)) {
        if (capacity > kMaxFileSize)
            return fail(ReadFailure::tooLarge);
        const std::size_t bigger = capacity * 2;
        char* const more = into.grow(bigger);
        const ssize_t n = readUpTo(fd, more + capacity, bigger - capacity);
        if (n < 0)
            return fail(ReadFailure::cannotRead);
        got += n;
        capacity = bigger;
    }
    if (got < 0)
        return fail(ReadFailure::cannotRead);
    into.done(static_cast<std::size_t>(got));
    return stampFrom(st);
}

} // namespace

std::optional<FileContent> readFile(const std::string& path, ReadFailure* why,
                                    ReadOptions options) {
    struct Shared {
        std::shared_ptr<char[]> data;
        std::size_t capacity = 0, size = 0;
        char* grow(std::size_t n) {
            auto more = buffer(n);
            if (data)
                std::memcpy(more.get(), data.get(), capacity);
            data = std::move(more);
            capacity = n;
            return data.get();
        }
        void done(std::size_t n) { size = n; }
    } into;
    const auto stamp = readInto(path, why, options, into);
    if (!stamp)
        return std::nullopt;
    FileContent c;
    c.data = std::move(into.data);
    c.size = into.size;
    c.stamp = *stamp;
    return c;
}

bool readFileInto(const std::string& path, std::string& bytes, ReadFailure* why,
                  ReadOptions options) {
    struct Text {
        std::string& bytes;
        char* grow(std::size_t n) {
            const bool fresh = bytes.capacity() < n;
            bytes.reserve(n);
            if (fresh)
                preferLargePages(bytes.data(), bytes.capacity());
            bytes.resize(n);
            return bytes.data();
        }
        void done(std::size_t n) { bytes.resize(n); }
    } into{bytes};
    bytes.clear();
    if (readInto(path, why, options, into))
        return true;
    bytes.clear();
    return false;
}

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampFrom(st);
}

#endif

} // namespace velmora
