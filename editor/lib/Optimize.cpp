#include "Optimize.h"

#include "ProfileLines.h"
#include "ProfileStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace velmora::optimize {

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    forEachFileLine(bytes, [&](std::string_view line, std::string_view) { lines.push_back(line); });
    return lines;
}

bool isEmptyEntry(std::string_view line) {
    return entryKey(line) && entryValue(line).empty();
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

    // A byte-order mark belongs to no line and stays where it is.
    const auto mark = bytes.substr(0, byteOrderMarkSize(bytes));
    Outcome outcome;
    outcome.before = mark.size() + measuredSize(lines);
    outcome.after = mark.size() + measuredSize(kept);
    outcome.bytes.reserve(outcome.after);
    outcome.bytes += mark;
    for (std::string_view line : kept) {
        outcome.bytes += line;
        outcome.bytes += "\r\n";
    }
    return outcome;
}

Outcome optimizeFile(const std::string& path) {
    // A file that cannot be read fails before anything is locked: a missing file, a folder, a
    // FIFO or a device is never opened (opening a FIFO would wait).
    ReadFailure why = ReadFailure::cannotRead;
    if (!readFileBytes(path, &why))
        throw ReadError(path, why);
    Outcome outcome;
    // Read again under the writers' lock, so an entry another editor saved meanwhile is kept.
    rewriteFileAtomic(path, [&](std::string bytes) -> std::optional<std::string> {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            throw ReadError(path);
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
