/*
 * Holds a profile file's bytes and answers reads and edits on them while keeping every untouched
 * byte as it was. Reads work lazily. Until the document is indexed, value scans the headers for
 * one section and remembers up to eight such lookups. After that, or on any edit, index cuts the
 * bytes into sections that view the original buffer. A section is split into lines only when it is
 * edited, and new text lives in m_arena. serialize writes the unsplit sections' raw bytes and the
 * split sections' lines back in order, skipping erased ones.
 */
#include "ProfileDocument.h"

namespace velmora {
namespace {

// The value of the first entry `key` among the lines of a section (its header line first).
template <typename Lines>
std::optional<std::string_view> valueIn(const Lines& forEach, std::string_view key) {
    std::optional<std::string_view> found;
    // The first line given is the section's own header, never an entry.
    bool header = true;
    forEach([&](std::string_view text) {
        if (header) {
            header = false;
            return;
        }
        // A repeated key keeps the value of its first entry.
        if (found)
            return;
        const auto k = entryKey(text);
        if (k && sameName(*k, key))
            found = entryValue(text);
    });
    return found;
}

} // namespace

ProfileDocument::ProfileDocument(std::string bytes)
    : m_owned(std::move(bytes)), m_bytes(m_owned), m_newLine(newLineOf(m_bytes)) {}

// `owner` keeps the viewed bytes alive, so a buffer read once is shared rather than copied.
ProfileDocument::ProfileDocument(std::string_view bytes, std::shared_ptr<const void> owner)
    : m_owner(std::move(owner)), m_bytes(bytes), m_newLine(newLineOf(m_bytes)) {}

void ProfileDocument::index() const {
    if (m_indexed)
        return;
    m_sections.emplace_back(); // the lines before the first header
    // Sections are presumed to average about 512 bytes: a 6 MB file reserves 6,291,456 / 512 + 16
    // = 12,304 slots.
    const std::size_t guess = m_bytes.size() / 512 + 16;
    m_sections.reserve(guess);
    m_first.reserve(guess);
    std::size_t start = 0;
    forEachHeader(m_bytes, [&](const HeaderLine& h) {
        // The previous section ends where this header starts, so the raw views cover every byte
        // with no gaps.
        m_sections.back().raw = m_bytes.substr(start, h.offset - start);
        start = h.offset;
        Section s;
        s.name = h.name;
        s.hasHeader = true;
        m_sections.push_back(std::move(s));
        // When a name repeats, try_emplace keeps the first section with that name, and that is the
        // one reads and edits reach.
        m_first.try_emplace(foldName(h.name), m_sections.size() - 1);
        return true;
    });
    m_sections.back().raw = m_bytes.substr(start);
    m_indexed = true;
}

std::optional<std::string_view> ProfileDocument::scanFor(std::string_view name) const {
    auto folded = foldName(name);
    // Misses are cached too (as nothing), so asking again for a missing section does not rescan.
    if (const auto it = m_found.find(folded); it != m_found.end())
        return it->second;
    std::optional<HeaderLine> found;
    forEachHeader(m_bytes, [&](const HeaderLine& h) {
        if (sameName(h.name, folded))
            found = h;
        // Returning false stops the header scan at the first match.
        return !found;
    });
    std::optional<std::string_view> raw;
    if (found) {
        const auto next = nextHeader(m_bytes, found->lineEnd);
        const std::size_t end = next ? next->offset : m_bytes.size();
        raw = m_bytes.substr(found->offset, end - found->offset);
    }
    // Reads of a handful of sections (a paragraph, the title block, the start screen) are the
    // common case; anything more builds the index.
    constexpr std::size_t kMaxScanned = 8;
    // The ninth distinct lookup builds the index and is not cached; from then on value reads
    // through m_first.
    if (m_found.size() >= kMaxScanned)
        index();
    else
        m_found.emplace(std::move(folded), raw);
    return raw;
}

void ProfileDocument::splitLines(Section& s) {
    if (s.split)
        return;
    // Splitting happens once; from then on the lines, not raw, are this section's content.
    forEachLine(s.raw, [&](std::string_view text, std::string_view eol) {
        s.lines.push_back(Line{text, eol});
    });
    s.split = true;
}

ProfileDocument::Section* ProfileDocument::find(std::string_view name) {
    index();
    const auto it = m_first.find(foldName(name));
    return it == m_first.end() ? nullptr : &m_sections[it->second];
}

std::optional<std::string_view> ProfileDocument::value(std::string_view section,
                                                       std::string_view key) const {
    // The const readers lock because scanFor and index fill mutable caches.
    std::lock_guard lock(m_lazy);
    if (!m_indexed) {
        const auto raw = scanFor(section);
        if (!raw)
            return std::nullopt;
        return valueIn([raw](auto&& f) { forEachLine(*raw, [&](auto text, auto) { f(text); }); },
                       key);
    }
    // Once indexed, a section that erase removed is no longer in m_first, so it reads as missing.
    const auto it = m_first.find(foldName(section));
    if (it == m_first.end())
        return std::nullopt;
    const Section& s = m_sections[it->second];
    // An edited section must be read from its lines, because its raw bytes no longer match it.
    if (s.split)
        return valueIn(
            [&s](auto&& f) {
                for (const auto& l : s.lines)
                    f(l.text);
            },
            key);
    return valueIn([&s](auto&& f) { forEachLine(s.raw, [&](auto text, auto) { f(text); }); }, key);
}

std::vector<std::string> ProfileDocument::sectionNames() const {
    std::lock_guard lock(m_lazy);
    std::vector<std::string> names;
    if (!m_indexed) {
        // A list of names needs no index: one scan for the headers.
        forEachHeader(m_bytes, [&](const HeaderLine& h) {
            names.emplace_back(h.name);
            return true;
        });
        return names;
    }
    for (const auto& s : m_sections)
        if (s.hasHeader && !s.erased)
            names.emplace_back(s.name);
    return names;
}

std::string_view ProfileDocument::keep(std::string text) {
    // The returned view points into the string now held in m_arena, which lives as long as the
    // document.
    m_arena.push_back(std::move(text));
    return m_arena.back();
}

// Gives the last line of the file a line end, so that a line can follow it.
void ProfileDocument::endLastLine() {
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
        // Erased sections and empty ones (such as an empty text before the first header) are
        // skipped to find the real last line.
        if (s->erased || (s->split ? s->lines.empty() : s->raw.empty()))
            continue;
        splitLines(*s);
        if (s->lines.back().eol.empty())
            s->lines.back().eol = m_newLine;
        return;
    }
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find(section);
    if (!s) {
        // Without this, a new header would be glued onto a last line that has no line end.
        endLastLine();
        const auto header = keep("[" + std::string(section) + "]");
        Section added;
        // The name views the kept header text, so it outlives `section`.
        added.name = trimBlanks(header.substr(1, header.size() - 2));
        added.hasHeader = true;
        added.lines = {Line{header, m_newLine}};
        added.split = true;
        m_sections.push_back(std::move(added));
        m_first.try_emplace(foldName(section), m_sections.size() - 1);
        s = &m_sections.back();
    }
    splitLines(*s);
    // With no entries, lastEntry stays 0 and the new entry goes right after the header line.
    std::size_t lastEntry = 0;
    for (std::size_t i = 1; i < s->lines.size(); ++i) {
        const auto k = entryKey(s->lines[i].text);
        if (!k)
            continue;
        if (sameName(*k, key)) {
            auto& line = s->lines[i];
            const auto eq = line.text.find('=');
            // Everything up to and including '=' is kept, so the key's spelling and spacing stay
            // as the file had them.
            line.text = keep(std::string(line.text.substr(0, eq + 1)) + std::string(value));
            return;
        }
        lastEntry = i;
    }
    auto& before = s->lines[lastEntry];
    if (before.eol.empty()) {
        // The line we insert after ends the file; a later section cannot exist behind it.
        before.eol = m_newLine;
    }
    const Line line{keep(std::string(key) + "=" + std::string(value)), m_newLine};
    // The entry goes after the last entry, not at the section's end, so trailing comments or blank
    // lines stay below it.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1, line);
    // An inserted line that now ends the whole file keeps the file's final line end.
}

bool ProfileDocument::erase(std::string_view section) {
    index();
    const auto it = m_first.find(foldName(section));
    if (it == m_first.end())
        return false;
    // The scan starts at the first section with this name because later sections can repeat it;
    // each of them is erased.
    for (std::size_t i = it->second; i < m_sections.size(); ++i)
        if (m_sections[i].hasHeader && !m_sections[i].erased &&
            sameName(m_sections[i].name, section))
            m_sections[i].erased = true;
    m_first.erase(it);
    return true;
}

std::string ProfileDocument::serialize() const {
    std::lock_guard lock(m_lazy);
    // Every edit builds the index first, so an unindexed document is unchanged and its bytes are
    // returned as they are.
    if (!m_indexed)
        return std::string(m_bytes);
    // The first pass sums the sizes so that the output is allocated once.
    std::size_t size = 0;
    for (const auto& s : m_sections) {
        if (s.erased)
            continue;
        if (!s.split)
            size += s.raw.size();
        else
            for (const auto& l : s.lines)
                size += l.text.size() + l.eol.size();
    }
    std::string out;
    out.reserve(size);
    for (const auto& s : m_sections) {
        if (s.erased)
            continue;
        if (!s.split)
            out += s.raw;
        else
            for (const auto& l : s.lines) {
                out += l.text;
                out += l.eol;
            }
    }
    return out;
}

} // namespace velmora
