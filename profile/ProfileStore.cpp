/*
 * Implements the store declared in ProfileStore.h: the Polish error texts, the integer rule, the
 * in-memory text operations and the file-backed reads and writes. Reads ask
 * document_cache::current for the path's parsed ProfileDocument; a ProfileSection keeps that
 * shared pointer, so all its reads see one version of the file. Writes first check every entry,
 * then run inside SafeSave's save callback, which gets the file's current bytes, parses them into
 * a ProfileDocument, applies set or erase and returns the serialized bytes, or nothing to leave
 * the file alone. The profile_text functions do the same edits on bytes the caller already holds.
 */
#include "ProfileStore.h"
#include "Flag.h"

#include "DocumentCache.h"
#include "FileRead.h"
#include "ProfileDocument.h"
#include "SafeSave.h"

#include <cerrno>
#include <climits>

namespace velmora {

WriteError::WriteError(const std::string& path)
    : ProfileError("Unable to write to " + path), m_path(path) {}

WriteError::WriteError(const std::string& path, const std::string& reason)
    : ProfileError("Unable to write to " + path + (reason.empty() ? "" : ": " + reason)),
      m_path(path), m_reason(reason) {}

std::string writeFailureReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return "brak miejsca na dysku";
#ifdef EDQUOT
    case EDQUOT:
        return "przekroczony limit miejsca na dysku";
#endif
    case EROFS:
        return "system plików tylko do odczytu";
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case ENAMETOOLONG:
        return "za długa nazwa pliku";
    case ENOENT:
        return "folder nie istnieje";
    case ENOTDIR:
        return "część ścieżki nie jest folderem";
    case EISDIR:
        return "to jest folder, nie plik";
    case ELOOP:
        return "za dużo dowiązań symbolicznych";
    case EIO:
        return "błąd wejścia-wyjścia dysku";
    case EFBIG:
        return "plik za duży dla systemu plików";
    case EMFILE:
    case ENFILE:
        return "za dużo otwartych plików";
    case EBUSY:
    case ETXTBSY:
        return "plik jest zajęty";
    case EINVAL:
        return "nazwa pliku nie jest dozwolona";
    default:
        return "błąd zapisu (kod " + std::to_string(errorNumber) + ")";
    }
}

// ---------------------------------------------------------------------------------------------
// The integer rule.

std::optional<std::int32_t> parseInt32(std::string_view text) {
    // Only leading blanks are skipped: a trailing blank is not a digit, so "12 " gives nothing.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const auto rest = text.substr(i);
    std::size_t digits = 0;
    int base = 10;
    // The one-byte prefixes are tried first, then "0x": "$1F", "x1F" and "0x1F" all read as 31. A
    // bare "0x" or "$" leaves an empty body and gives nothing.
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        digits = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        digits = 2;
    }
    const auto body = rest.substr(digits);
    if (body.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    int significant = 0;
    for (char c : body) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // Leading zeros are not counted, so "$0000000000FF" has two significant digits and is
        // accepted.
        if (value != 0 || d != 0)
            ++significant;
        // More than eight significant hex digits could not fit in 32 bits, so the text is rejected
        // before the value is used.
        if (base == 16 && significant > 8)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // The limit is 2147483648, one above INT32_MAX, so that "-2147483648" parses; checking
        // after every digit keeps the 64-bit value from overflowing. The positive case is rejected
        // further down.
        if (base == 10 && value > 0x80000000ull)
            return std::nullopt;
    }
    if (base == 16) {
        // Negation is done on the unsigned pattern to avoid signed overflow: "-$1" gives 0u - 1 =
        // 0xFFFFFFFF, that is -1, and "-$80000000" gives 0x80000000, INT32_MIN.
        const auto pattern = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(pattern))
                        : pattern;
    }
    // Here the value is at most 2147483648, so its negation always fits in int32.
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    if (value > static_cast<std::uint64_t>(INT32_MAX))
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// ---------------------------------------------------------------------------------------------
// In-memory operations.

namespace profile_text {

// Breaks, "]" and "=" are searched in the untrimmed text, while emptiness and a leading "[" or ";"
// are judged on the trimmed name. A "]" would end the header name early, an "=" would move the
// key's split point, and a leading "[" or ";" would make entryKey skip the line.
void checkEntry(std::string_view section, std::string_view key, std::string_view value) {
    const auto hasBreak = [](std::string_view s) {
        return s.find_first_of("\r\n") != std::string_view::npos;
    };
    const auto name = trimBlanks(section);
    if (name.empty() || hasBreak(section) || section.find(']') != std::string_view::npos)
        throw StructureError("Invalid section name '" + std::string(section) + "'");
    const auto k = trimBlanks(key);
    if (k.empty() || hasBreak(key) || key.find('=') != std::string_view::npos || k.front() == '[' ||
        k.front() == ';')
        throw StructureError("Invalid key name '" + std::string(key) + "'");
    if (hasBreak(value))
        throw StructureError("A value cannot hold a line break (key '" + std::string(key) + "')");
}

std::optional<std::string> readString(std::string_view text, std::string_view section,
                                      std::string_view key) {
    // The null owner makes the document a view of the caller's text, so it must not outlive this
    // call.
    const ProfileDocument doc{text, nullptr};
    const auto v = doc.value(section, key);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

std::vector<std::string> sections(std::string_view text) {
    return ProfileDocument{text, nullptr}.sectionNames();
}

// Every entry is checked before the document is built, so a bad entry throws with the text
// unchanged; the sets then run in order, and a later entry sees what earlier ones inserted.
std::string writeEntries(std::string text, const std::vector<ProfileEntry>& entries) {
    for (const auto& e : entries)
        checkEntry(e.section, e.key, e.value);
    ProfileDocument doc{std::move(text)};
    for (const auto& e : entries)
        doc.set(e.section, e.key, e.value);
    return doc.serialize();
}

std::string eraseSection(std::string_view text, std::string_view section, bool* changed) {
    ProfileDocument doc{std::string(text)};
    const bool erased = doc.erase(section);
    if (changed)
        *changed = erased;
    // When nothing was erased the input comes back as it was, without a serialize pass.
    return erased ? doc.serialize() : std::string(text);
}

} // namespace profile_text

// ---------------------------------------------------------------------------------------------
// Files.

std::optional<std::string> readFileBytes(const std::string& path, ReadFailure* why) {
    std::string bytes;
    if (!readFileInto(path, bytes, why))
        return std::nullopt;
    return bytes;
}

std::string readFailureText(const std::string& path, ReadFailure why) {
    // kMaxFileSize >> 20 gives whole MiB: a limit of 256 MiB prints "256".
    if (why == ReadFailure::tooLarge)
        return "plik " + path + " jest większy niż " + std::to_string(kMaxFileSize >> 20) +
               " MiB, więcej niż czyta zestaw";
    return "nie można odczytać pliku " + path;
}

ReadError::ReadError(const std::string& path, ReadFailure why)
    : ProfileError(readFailureText(path, why)), m_path(path), m_failure(why) {}

std::string readFileOrThrow(const std::string& path) {
    ReadFailure why = ReadFailure::cannotRead;
    auto bytes = readFileBytes(path, &why);
    if (!bytes)
        throw ReadError(path, why);
    return std::move(*bytes);
}

ReadError readErrorFor(const std::string& path) {
    ReadFailure why = ReadFailure::cannotRead;
    // The file is read again to learn the reason as it stands now; when it reads fine this time,
    // the error falls back to cannotRead.
    if (!readFileBytes(path, &why))
        return ReadError(path, why);
    return ReadError(path);
}

void writeFileAtomic(const std::string& path, std::string_view bytes, LinkPolicy links) {
    // The callback ignores the current bytes and returns the new content whole.
    SafeSave(path, links).save([&](std::string) {
        return std::optional<std::string>(std::string(bytes));
    });
}

void rewriteFileAtomic(const std::string& path,
                       const std::function<std::optional<std::string>(std::string)>& change,
                       LinkPolicy links) {
    SafeSave(path, links).save(change);
}

// ---------------------------------------------------------------------------------------------
// The store.

std::optional<std::string_view> ProfileSection::value(std::string_view key) const {
    if (!m_document)
        return std::nullopt;
    return m_document->value(m_name, key);
}

std::string ProfileSection::ReadString(std::string_view key, std::string_view def) const {
    return std::string(value(key).value_or(def));
}

std::int32_t ProfileSection::ReadInteger(std::string_view key, std::int32_t def) const {
    const auto v = value(key);
    if (!v)
        return def;
    // A value parseInt32 rejects gives `def`, the same as a missing key.
    return parseInt32(*v).value_or(def);
}

ProfileSection ProfileStore::ReadSection(std::string_view section) const {
    ProfileSection s;
    // The document is taken now; writes made afterwards do not change what this section reads.
    s.m_document = document_cache::current(m_path);
    s.m_name = std::string(section);
    return s;
}

std::string ProfileStore::ReadString(std::string_view section, std::string_view key,
                                     std::string_view def) const {
    return ReadSection(section).ReadString(key, def);
}

std::int32_t ProfileStore::ReadInteger(std::string_view section, std::string_view key,
                                       std::int32_t def) const {
    return ReadSection(section).ReadInteger(key, def);
}

// "0" gives false; "1", "-1" or "$FF" give true; text parseInt32 rejects, such as "yes", gives
// `def`.
bool flagValue(std::optional<std::string_view> text, bool def) {
    if (!text)
        return def;
    const auto n = parseInt32(*text);
    return n ? *n != 0 : def;
}

bool ProfileStore::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return flagValue(ReadSection(section).value(key), def);
}

std::optional<ReadFailure> ProfileStore::readFailure() const {
    ReadFailure why = ReadFailure::cannotRead;
    // A document from the cache means the file could be read; otherwise `why` holds the reason the
    // cache set.
    if (document_cache::current(m_path, &why))
        return std::nullopt;
    return why;
}

std::vector<std::string> ProfileStore::ReadSections() const {
    const auto doc = document_cache::current(m_path);
    return doc ? doc->sectionNames() : std::vector<std::string>{};
}

void ProfileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    WriteEntries({ProfileEntry{std::string(section), std::string(key), std::string(value)}});
}

void ProfileStore::WriteInteger(std::string_view section, std::string_view key,
                                std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileStore::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void ProfileStore::WriteEntries(const std::vector<ProfileEntry>& entries) {
    // Checking comes before the empty test, and an empty list returns without starting a save, so
    // no file or lock is touched.
    for (const auto& e : entries)
        profile_text::checkEntry(e.section, e.key, e.value);
    if (entries.empty())
        return;
    SafeSave(m_path, m_links).save([&](std::string bytes) {
        // The edits are made on the bytes SafeSave hands to the callback, the file's content at
        // save time, not on a cached document.
        ProfileDocument doc{std::move(bytes)};
        for (const auto& e : entries)
            doc.set(e.section, e.key, e.value);
        return std::optional<std::string>(doc.serialize());
    });
}

void ProfileStore::EraseSection(std::string_view section) {
    const auto name = std::string(section);
    SafeSave(m_path, m_links).save([&](std::string bytes) -> std::optional<std::string> {
        ProfileDocument doc{std::move(bytes)};
        // Returning nothing tells SafeSave to leave the file as it is, so a missing section writes
        // nothing.
        if (!doc.erase(name))
            return std::nullopt;
        return doc.serialize();
    });
}

} // namespace velmora
