#include "FileRead.h"

#include <cerrno>
#include <filesystem>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace velmora {

std::optional<FileContent> readFile(const std::string& path) {
#ifdef _WIN32
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    FileContent c;
    c.bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::error_code ec;
    c.stamp.size = c.bytes.size();
    c.stamp.mtimeSec = fs::last_write_time(fs::u8path(path), ec).time_since_epoch().count();
    return c;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    FileContent c;
    c.stamp = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    c.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (true) {
        ssize_t n;
        if (got < c.bytes.size()) {
            n = ::read(fd, c.bytes.data() + got, c.bytes.size() - got);
        } else {
            // The size stat gave is read; only a file that grew since has more. Probe with a
            // small buffer so the common case copies the bytes once.
            char more[4096];
            n = ::read(fd, more, sizeof more);
            if (n > 0)
                c.bytes.append(more, static_cast<std::size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    c.bytes.resize(got);
    return c;
#endif
}

std::optional<FileStamp> stampOf(const std::string& path) {
#ifdef _WIN32
    std::error_code ec;
    const auto p = fs::u8path(path);
    const auto size = fs::file_size(p, ec);
    if (ec)
        return std::nullopt;
    FileStamp s;
    s.size = size;
    s.mtimeSec = fs::last_write_time(p, ec).time_since_epoch().count();
    return s;
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
#endif
}

} // namespace velmora
