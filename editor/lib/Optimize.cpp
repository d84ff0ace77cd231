#include "Optimize.h"

#include "ProfileStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace velmora::optimize {

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 1;
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

bool isEmptyEntry(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    if (line[first] == '[' || line[first] == ';')
        return false;
    return line.find('=') == line.size() - 1;
}

std::uint64_t measuredSize(const std::vector<std::string_view>& lines) {
    std::uint64_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 2;
    return size;
}

Outcome optimizeText(std::string_view bytes) {
    const std::vector<std::string_view> lines = splitLines(bytes);
    std::vector<std::string_view> kept;
    kept.reserve(lines.size());
    for (std::string_view line : lines)
        if (!isEmptyEntry(line))
            kept.push_back(line);

    Outcome outcome;
    outcome.before = measuredSize(lines);
    outcome.after = measuredSize(kept);
    outcome.bytes.reserve(outcome.after);
    for (std::string_view line : kept) {
        outcome.bytes += line;
        outcome.bytes += "\r\n";
    }
    return outcome;
}

namespace {

// The whole file, or a ProfileError that names the file and the system's reason.
std::string readWholeFile(const std::string& path) {
    auto fail = [&path](int error) -> ProfileError {
        return ProfileError("Cannot open file \"" + path + "\". " + std::strerror(error));
    };
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw fail(errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            // A folder opens on Linux and fails only here, with EISDIR.
            if (std::ferror(file.get()))
                throw fail(errno ? errno : EIO);
            break;
        }
    }
    return bytes;
}

} // namespace

Outcome optimizeFile(const std::string& path) {
    readWholeFile(path); // the reason why a file cannot be read, before anything is locked
    Outcome outcome;
    // Read again under the writers' lock, so an entry another editor saved meanwhile is kept.
    rewriteFileAtomic(path, [&](std::string bytes) -> std::optional<std::string> {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw ProfileError("Cannot open file \"" + path + "\". " + std::strerror(ENOENT));
        outcome = optimizeText(bytes);
        return outcome.bytes;
    });
    return outcome;
}

std::string reportText(std::uint64_t before, std::uint64_t after) {
    return "Opytmalizacja zakończona.\n\rRozmiar pliku  przed optymalizacją: " +
           std::to_string(before) + " bajtów." + "\n\r" +
           "Rozmiar pliku po optymalizacji: " + std::to_string(after) + " bajtów.";
}

} // namespace velmora::optimize
