// The profile store: named entries in the sections of an INI-style file, straight to disk.
//
// Every file both programs keep goes through this class. It holds only a path: each read sees the
// file's current content and each write is in the file when the call returns.
//
// The file format (its grammar lives in ProfileLines.h):
//   - a section header is a line "[name]"; an entry is a line "key=value" (the value is
//     everything after the first "=", byte for byte, blanks and quotes included);
//   - names (sections and keys) match without regard to the letter case of ASCII and of the
//     Windows-1250 letters ("Ą1" finds "[ą1]"), with blanks around them ignored;
//   - lines end in CR LF, lone LF or lone CR; a line the store adds ends in LF when the file's
//     first line does, in CR LF otherwise; a UTF-8 byte-order mark at the start is skipped and
//     kept;
//   - text is 8-bit bytes (Windows-1250 in game files) and passes through unchanged;
//   - every line the store does not understand (comments, blank lines, junk) is kept as it is.
//
// Reads never fail: a missing or unreadable file (anything but a regular file, or one larger
// than kMaxFileSize, 256 MiB) reads as one without entries, at once: nothing that could block
// (a FIFO, a device) is opened. Writes go through SafeSave (SafeSave.h): atomic (a fresh
// temporary file in the same folder, flushed, renamed over the file), serialised across
// processes by a lock on that one file (a lock file beside it, waited for at most 5 seconds),
// keeping the file's permissions. A symbolic link at the file's name is followed to its target
// for a game file; a store made for one of the kit's side files (LinkPolicy::replace) never
// writes through it. A write that cannot be made throws WriteError with the text
// "Unable to write to <path>" (LockError, a WriteError, when the lock could not be had) and
// leaves the file as it was. A name or value that would change the file's structure (a line
// break anywhere, a key holding "=" or starting with "[" or ";", a section name holding "]", an
// empty name) throws StructureError before anything is touched.
#pragma once

#include "FileRead.h"
#include "SafeSave.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The base of the errors the store raises; what() is the message the programs show.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Unable to write to <path>: <reason>": the file or its folder cannot be written. The first
// part is the kit's fixed text; the reason after it is Polish (writeFailureReason and the texts
// SafeSave gives), so the user learns why: "brak miejsca na dysku", "folder tylko do odczytu".
class WriteError : public ProfileError {
public:
    // Without a reason: "Unable to write to <path>".
    explicit WriteError(const std::string& path);
    WriteError(const std::string& path, const std::string& reason);
    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_path, m_reason;
};

// "Unable to write to <path>: inny program zapisuje ten plik ...": the file's lock was held
// longer than a save waits for a holder that makes no progress.
class LockError : public WriteError {
public:
    explicit LockError(const std::string& path);
};

// Why a write failed, in Polish, for an errno value: ENOSPC "brak miejsca na dysku", EROFS
// "system plików tylko do odczytu", EACCES and EPERM "brak uprawnień", ENAMETOOLONG "za długa
// nazwa pliku", and so on for the common values; an unknown one gives "błąd zapisu (kod N)".
std::string writeFailureReason(int errorNumber);

// A file a command needs whole cannot be read: what() is readFailureText(path, why),
// "nie można odczytać pliku <path>" (for a file above the size limit "plik <path> jest większy niż
// 256 MiB, więcej niż czyta zestaw"). Every program reports an unreadable file with this one
// error and wording; the store's own reads never throw it.
class ReadError : public ProfileError {
public:
    explicit ReadError(const std::string& path, ReadFailure why = ReadFailure::cannotRead);
    const std::string& path() const { return m_path; }
    ReadFailure failure() const { return m_failure; }

private:
    std::string m_path;
    ReadFailure m_failure;
};

// A section, key or value that cannot stand in the file without changing its structure.
class StructureError : public ProfileError {
public:
    using ProfileError::ProfileError;
};

// The integer rule of the store: optional leading blanks, then decimal with an optional "+" or
// "-", or hexadecimal after "$", "x", "X", "0x" or "0X" (at most eight significant digits, read
// as a 32-bit pattern, so "$FFFFFFFF" is -1; a "-" may stand before the prefix). Nothing may
// follow the digits. Decimal outside the signed 32-bit range, an empty text or any other text
// gives nothing.
std::optional<std::int32_t> parseInt32(std::string_view text);

// One entry of a batch write.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
};

class ProfileDocument;

// One section of a file as the file stood when it was read: however the file changes later, its
// reads all see that one version, and the file is looked at once for all of them (the player
// reads a paragraph so). Reads follow the store's (ProfileStore::ReadString and ReadInteger); a
// missing file or section reads as one without entries.
class ProfileSection {
public:
    // The value, whole, or nothing when missing; the view lives as long as this object.
    std::optional<std::string_view> value(std::string_view key) const;
    std::string ReadString(std::string_view key, std::string_view def) const;
    std::int32_t ReadInteger(std::string_view key, std::int32_t def) const;

private:
    friend class ProfileStore;
    std::shared_ptr<const ProfileDocument> m_document;
    std::string m_name;
};

class ProfileStore {
public:
    ProfileStore() = default;
    // `links`: LinkPolicy::replace for the kit's own side files (saved games, options), whose
    // writes never go through a symbolic link; a game file follows one.
    explicit ProfileStore(std::string path, LinkPolicy links = LinkPolicy::follow)
        : m_path(std::move(path)), m_links(links) {}

    // Re-points the store at another path. Touches no file.
    void Create(std::string path) { m_path = std::move(path); }
    const std::string& path() const { return m_path; }

    // The value, whole; `def` when the file, the section or the key is missing. An empty entry
    // gives empty text.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The value read by parseInt32; `def` when missing, empty or unreadable.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    // The section as the file holds it now, for several reads of one version.
    ProfileSection ReadSection(std::string_view section) const;
    // ReadInteger with default 1 or 0; non-zero is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Every section name, in file order (a name that stands twice is listed twice).
    std::vector<std::string> ReadSections() const;
    // The same into a list that is cleared first.
    void ReadSections(std::vector<std::string>& names) const { names = ReadSections(); }

    // Creates the file, the section (after the last one) and the key (after the last entry of its
    // section) as needed; an existing entry is replaced in place.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Several entries in one atomic write; the file comes out byte for byte as the sequence of
    // single WriteString calls would leave it. All entries are checked before anything is written.
    void WriteEntries(const std::vector<ProfileEntry>& entries);
    // Removes the section's header and all its entries (every section of that name). A missing
    // section or file is not an error, and writes nothing.
    void EraseSection(std::string_view section);

    // Whether the file can be read now; the reason when not. The file is read and kept for the
    // reads that follow, so asking first costs no second read.
    std::optional<ReadFailure> readFailure() const;

private:
    std::string m_path;
    LinkPolicy m_links = LinkPolicy::follow;
};

// In-memory form of the same operations, for code that already holds the bytes of a file
// (the fuzzers, the checker, tests). The file functions above are built on these.
namespace profile_text {
std::optional<std::string> readString(std::string_view text, std::string_view section,
                                      std::string_view key);
std::vector<std::string> sections(std::string_view text);
// Returns the text with the entries written; throws StructureError for bad input.
std::string writeEntries(std::string text, const std::vector<ProfileEntry>& entries);
// Returns the text without the section; `changed` tells whether anything was removed.
std::string eraseSection(std::string_view text, std::string_view section, bool* changed = nullptr);
// Throws StructureError when the entry cannot stand in a profile file as one line.
void checkEntry(std::string_view section, std::string_view key, std::string_view value);
} // namespace profile_text

// Reads a whole file into bytes; nothing when it cannot be read (by readFile's rules, with the
// reason in `why` when given).
std::optional<std::string> readFileBytes(const std::string& path, ReadFailure* why = nullptr);
// The bytes of the whole file at `path` (by readFile's rules); throws ReadError when it cannot be
// read.
std::string readFileOrThrow(const std::string& path);
// The ReadError for a file a reader found it could not read, with the reason as it stands now
// (too large, else cannot be read), for readers that only say that they failed.
ReadError readErrorFor(const std::string& path);
// The text of ReadError, for a page that shows it in place of a list rather than throwing: "nie
// można odczytać pliku <path>", or for a file above the size limit "plik <path> jest większy niż
// 256 MiB, więcej niż czyta zestaw".
std::string readFailureText(const std::string& path, ReadFailure why);
// Replaces a file's content atomically by SafeSave, keeping its permissions. Throws WriteError
// when the file or its folder is not writable.
void writeFileAtomic(const std::string& path, std::string_view bytes,
                     LinkPolicy links = LinkPolicy::follow);
// Reads and replaces a file as one step under the writers' lock, so no store write made meanwhile
// is lost: `change` gets the current bytes (empty for a missing file) and returns the new content,
// or nothing to leave the file alone. Replaces atomically like writeFileAtomic and throws
// WriteError as it does; an error `change` throws leaves the file as it was and passes through.
void rewriteFileAtomic(const std::string& path,
                       const std::function<std::optional<std::string>(std::string)>& change,
                       LinkPolicy links = LinkPolicy::follow);

} // namespace velmora
