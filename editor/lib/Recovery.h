// Crash recovery: what the author typed and has not saved, kept in a file of its own so that a
// crash of the editor, the session or the machine loses none of it.
//
// One recovery file per game, in "<per-user state folder>/velmora/" ($XDG_STATE_HOME, else
// ~/.local/state), named from the game's canonical path: the game's base name (made safe), "-",
// 16 hex digits of a hash of the whole path, ".recovery". Never beside or in the game: the
// folder is the user's own (created with mode 0700; a folder that is a link, belongs to another
// user or can be written by others is refused), the file is written through SafeSave replacing
// (never following) a link at its name, and a name that would be the game file itself is
// refused. Reading takes only a regular file owned by this user, never through a link.
//
// A snapshot holds the game's path, the game file's state when it was made (size, time, hash of
// its bytes), and every modified page with its values as typed (UTF-8, any character, line
// breaks included) and, for each field, the value the game file held for it then. When the
// snapshot is read back, that recorded value tells for each page whether the game was saved
// since: the file still holds it (the copy is newer than the last save of that page), the file
// holds the typed value (saved since: nothing to restore), or the file holds something else (a
// save after the copy: offered with that said, never applied silently).
//
// Errors: writing throws WriteError ("Unable to write to <path>", the reason after it); reading
// gives nothing for a missing, foreign or malformed file. Nothing here shows anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::recovery {

// The editor's pages whose fields are saved together: the title block ("Ustawienia gry", saved
// in section "Glowne"), the start screen ("Paragraf startowy", section "0") and one paragraph.
enum class PageKind { Settings, Start, Paragraph };

struct Field {
    std::string key;                  // the game file's key ("Text", "Linia3", "PierwszaNr")
    std::string value;                // as typed, UTF-8
    std::optional<std::string> saved; // the game file's value then (UTF-8); none: no entry
    bool operator==(const Field&) const = default;
};

struct Page {
    PageKind kind = PageKind::Paragraph;
    std::string paragraph; // the paragraph's number as typed (UTF-8); empty for the others
    std::vector<Field> fields;
    bool operator==(const Page&) const = default;
};

struct GameState {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since the epoch
    std::string hash;            // 16 hex digits (FNV-1a, 64 bits) of the file's bytes
    bool operator==(const GameState&) const = default;
};

struct Snapshot {
    std::string gamePath; // canonical
    GameState game;
    std::int64_t madeAt = 0; // seconds since the epoch
    std::vector<Page> pages;
    bool operator==(const Snapshot&) const = default;
};

// What became of a page since its snapshot, judged by the game file now.
enum class PageState {
    Unsaved,      // the file still holds what it held: restoring gives back the typing
    SavedSince,   // the file holds the typed values: nothing is lost, nothing to restore
    ChangedSince, // the page was saved after the copy with other values
};

struct Assessment {
    bool gameGone = false;        // no game file at the path any more
    bool gameChanged = false;     // the file is not the one the copy was made against
    std::vector<PageState> pages; // one per page of the snapshot
    // Whether anything is left to offer (a page not SavedSince).
    bool worthOffering() const;
};

// The game's path made absolute and canonical (links resolved; the file need not exist).
std::string canonicalGamePath(const std::string& gamePath);
// The folder of the recovery files (not created here).
std::string recoveryFolder();
// The recovery file of a game.
std::string recoveryFilePath(const std::string& gamePath);

// The state of the game file now.
GameState gameState(const std::string& gamePath);
// The game file's bytes, and its state in `state` when given; nothing when it cannot be read.
std::optional<std::string> readGame(const std::string& path, GameState* state);
// The value the field `key` of `page` has in the game's bytes `bytes` (UTF-8); nothing when the
// bytes or the entry are missing.
std::optional<std::string> savedValue(const std::optional<std::string>& bytes, const Page& page,
                                      const std::string& key);

// A snapshot of `pages` for the game: its canonical path, its state and, for every field, the
// value its file holds now.
Snapshot makeSnapshot(const std::string& gamePath, std::vector<Page> pages);

// The text of a snapshot, and a snapshot from such text (nothing when malformed or cut short).
std::string serialize(const Snapshot& snapshot);
std::optional<Snapshot> parse(std::string_view text);

// Writes the snapshot to its game's recovery file (see above for what is refused).
void write(const Snapshot& snapshot);
// The recovery file of the game, when there is a sound one of this user for this very game.
std::optional<Snapshot> read(const std::string& gamePath);
// Removes the game's recovery file, if any. Whether one was removed.
bool remove(const std::string& gamePath);
// Every sound recovery file of this user, newest first.
std::vector<Snapshot> readAll();

// A live editor's hold on the recovery copy of one game. While an editor holds it, no other
// editor offers, overwrites or removes that copy: the typing it keeps is that editor's own, still
// in its fields. The hold is an open-file lock (Linux's F_OFD_SETLK) on one byte of the lock file
// "kopie.lock" in the recovery folder, the byte chosen by the copy's name; the kernel releases it
// when the holder lets it go or dies, however it dies, so a crashed editor's copy is free for the
// next editor at once. Each hold opens the lock file anew, so two windows of one process exclude
// each other as two processes do. The lock file is never removed (removing it would let two
// holders lock two different files); it stays empty.
//
// The folder is made private first, as write() makes it. Where open-file locks are missing, every
// hold is taken (no editor is kept out).
class Hold {
public:
    // Tries to take the hold on `gamePath`'s copy, without waiting.
    explicit Hold(const std::string& gamePath);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Whether this hold has the copy.
    bool held() const { return m_held; }
    // Whether another live editor holds it (false also when the lock could not be tried at all,
    // e.g. the folder cannot be made private: then writing the copy reports why).
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_held = false;
    bool m_busy = false;
};

// How the snapshot's pages stand against the game file now.
Assessment assess(const Snapshot& snapshot);

// Polish texts for the question: the page's name ("paragraf 12", "ustawienia gry", "paragraf
// startowy"); the offer ("Odzyskano niezapisane zmiany z wyprawa.pgt: paragraf 12, ustawienia
// gry", then the copy's time and what the assessment found); the differences between the game
// file now and the recovered values, field by field.
std::string pageName(const Page& page);
std::string offerText(const Snapshot& snapshot, const Assessment& assessment);
std::string differencesText(const Snapshot& snapshot, const Assessment& assessment);

// The section a page's fields stand in, in the game file's bytes (Windows-1250).
std::string sectionOf(const Page& page);

} // namespace velmora::recovery
