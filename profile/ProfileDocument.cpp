#include "ProfileDocument.h"

#include <array>
#include <cstring>

namespace velmora {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// Lower case of one Windows-1250 byte.
constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    // Š Ś Ť Ž Ź -> š ś ť ž ź
    for (int c = 0x8A; c <= 0x8F; ++c)
        if (c != 0x8B)
            t[c] = static_cast<unsigned char>(c + 0x10);
    t[0xA3] = 0xB3; // Ł
    t[0xA5] = 0xB9; // Ą
    t[0xAA] = 0xBA; // Ş
    t[0xAF] = 0xBF; // Ż
    t[0xBC] = 0xBE; // Ľ
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            t[c] = static_cast<unsigned char>(c + 0x20);
    return t;
}
constexpr auto kFold = makeFoldTable();

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kFold[static_cast<unsigned char>(a[i])] != kFold[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

// The section name of a header line, or nothing when the line is no header.
std::optional<std::string_view> headerName(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] != '[')
        return std::nullopt;
    const auto rest = line.substr(i + 1);
    return trimBlanks(rest.substr(0, rest.find(']')));
}

// The key of an entry line (trimmed), or nothing when the line is no entry.
std::optional<std::string_view> entryKey(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i == line.size() || line[i] == ';' || line[i] == '[')
        return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(line.substr(0, eq));
}

} // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string foldName(std::string_view name) {
    name = trimBlanks(name);
    std::string out(name.size(), '\0');
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = static_cast<char>(kFold[static_cast<unsigned char>(name[i])]);
    return out;
}

// Calls f(text, eol) for every line of `all`.
template <typename F> void forEachLine(std::string_view all, F&& f) {
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = pos;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n')
            ++end;
        std::size_t next = end;
        if (next < all.size())
            next += (all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n') ? 2 : 1;
        f(all.substr(pos, end - pos), all.substr(end, next - end));
        pos = next;
    }
}

ProfileDocument::ProfileDocument(std::string bytes) : m_bytes(std::move(bytes)) {
    const std::string_view all = m_bytes;
    m_sections.emplace_back(); // the lines before the first header
    // Only header lines matter here, and a header is the one kind of line whose first byte after
    // blanks is "[": jump from "[" to "[" (memchr is many times faster than walking every line)
    // and keep those that start their line.
    const std::size_t guess = all.size() / 512 + 16;
    m_sections.reserve(guess);
    m_first.reserve(guess);
    std::size_t start = 0;
    const char* const begin = all.data();
    const char* const end = begin + all.size();
    for (const char* p = begin; p < end;) {
        const auto* bracket =
            static_cast<const char*>(std::memchr(p, '[', static_cast<std::size_t>(end - p)));
        if (!bracket)
            break;
        p = bracket + 1;
        const char* lineStart = bracket;
        while (lineStart > begin && isBlank(lineStart[-1]))
            --lineStart;
        if (lineStart > begin && lineStart[-1] != '\r' && lineStart[-1] != '\n')
            continue;
        const char* lineEnd = bracket;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        const auto offset = static_cast<std::size_t>(lineStart - begin);
        const auto name =
            headerName(all.substr(offset, static_cast<std::size_t>(lineEnd - lineStart)));
        m_sections.back().raw = all.substr(start, offset - start);
        start = offset;
        Section s;
        s.name = *name;
        s.hasHeader = true;
        m_sections.push_back(std::move(s));
        m_first.try_emplace(foldName(*name), m_sections.size() - 1);
        p = lineEnd;
    }
    m_sections.back().raw = all.substr(start);
}

void ProfileDocument::splitLines(Section& s) {
    if (s.split)
        return;
    forEachLine(s.raw, [&](std::string_view text, std::string_view eol) {
        s.lines.push_back(Line{text, eol});
    });
    s.split = true;
}

ProfileDocument::Section* ProfileDocument::find(std::string_view name) {
    const auto it = m_first.find(foldName(name));
    return it == m_first.end() ? nullptr : &m_sections[it->second];
}

const ProfileDocument::Section* ProfileDocument::find(std::string_view name) const {
    const auto it = m_first.find(foldName(name));
    return it == m_first.end() ? nullptr : &m_sections[it->second];
}

std::optional<std::string_view> ProfileDocument::value(std::string_view section,
                                                       std::string_view key) const {
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    key = trimBlanks(key);
    std::optional<std::string_view> found;
    const auto test = [&](std::string_view text) {
        const auto k = entryKey(text);
        if (k && sameName(*k, key))
            found = text.substr(text.find('=') + 1);
    };
    if (s->split) {
        for (std::size_t i = 1; i < s->lines.size() && !found; ++i)
            test(s->lines[i].text);
    } else {
        bool header = true;
        forEachLine(s->raw, [&](std::string_view text, std::string_view) {
            if (!header && !found)
                test(text);
            header = false;
        });
    }
    return found;
}

std::vector<std::string> ProfileDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& s : m_sections)
        if (s.hasHeader && !s.erased)
            names.emplace_back(s.name);
    return names;
}

std::string_view ProfileDocument::keep(std::string text) {
    m_arena.push_back(std::move(text));
    return m_arena.back();
}

// Gives the last line of the file a line end, so that a line can follow it.
void ProfileDocument::endLastLine() {
    for (auto s = m_sections.rbegin(); s != m_sections.rend(); ++s) {
        if (s->erased || (s->split ? s->lines.empty() : s->raw.empty()))
            continue;
        splitLines(*s);
        if (s->lines.back().eol.empty())
            s->lines.back().eol = kNewLine;
        return;
    }
}

void ProfileDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find(section);
    if (!s) {
        endLastLine();
        const auto header = keep("[" + std::string(section) + "]");
        Section added;
        added.name = trimBlanks(header.substr(1, header.size() - 2));
        added.hasHeader = true;
        added.lines = {Line{header, kNewLine}};
        added.split = true;
        m_sections.push_back(std::move(added));
        m_first.try_emplace(foldName(section), m_sections.size() - 1);
        s = &m_sections.back();
    }
    splitLines(*s);
    const auto wanted = trimBlanks(key);
    std::size_t lastEntry = 0;
    for (std::size_t i = 1; i < s->lines.size(); ++i) {
        const auto k = entryKey(s->lines[i].text);
        if (!k)
            continue;
        if (sameName(*k, wanted)) {
            auto& line = s->lines[i];
            const auto eq = line.text.find('=');
            line.text = keep(std::string(line.text.substr(0, eq + 1)) + std::string(value));
            return;
        }
        lastEntry = i;
    }
    auto& before = s->lines[lastEntry];
    if (before.eol.empty()) {
        // The line we insert after ends the file; a later section cannot exist behind it.
        before.eol = kNewLine;
    }
    const Line line{keep(std::string(key) + "=" + std::string(value)), kNewLine};
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(lastEntry) + 1, line);
    // An inserted line that now ends the whole file keeps the file's final line end.
}

bool ProfileDocument::erase(std::string_view section) {
    const auto it = m_first.find(foldName(section));
    if (it == m_first.end())
        return false;
    for (std::size_t i = it->second; i < m_sections.size(); ++i)
        if (m_sections[i].hasHeader && !m_sections[i].erased &&
            sameName(m_sections[i].name, trimBlanks(section)))
            m_sections[i].erased = true;
    m_first.erase(it);
    return true;
}

std::string ProfileDocument::serialize() const {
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
