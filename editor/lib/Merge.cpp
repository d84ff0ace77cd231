/*
 * Merges three versions of a game file, BASE, OURS and THEIRS, into OURS' own text. OURS is walked
 * line by line and copied as written (byte-order mark, line ends, comments, repeated sections),
 * while each visible section and entry is decided against the parsed BASE and THEIRS. Keys that
 * only THEIRS has are written after the section's last entry, and sections that only THEIRS has go
 * at the end of the file. Each difference that cannot be decided becomes a marked block (ours,
 * middle, theirs) in the output and a line in the conflict list.
 */
#include "Merge.h"

#include "GameContent.h"
#include "GameFormat.h"
#include "ProfileLines.h"

#include <optional>
#include <set>

namespace velmora::merge {
namespace {

using exchange::GameContent;
using exchange::Section;
using Value = std::optional<std::string>;

// A missing section reads like a missing key: as nothing.
Value valueOf(const Section* s, std::string_view key) {
    if (!s)
        return std::nullopt;
    const auto* e = s->find(key);
    return e ? Value(e->value) : std::nullopt;
}

// Whether two sections hold the same keys with the same values (order aside).
bool sameEntries(const Section& a, const Section& b) {
    if (a.entries.size() != b.entries.size())
        return false;
    for (const auto& e : a.entries) {
        const auto* other = b.find(e.key);
        if (!other || other->value != e.value)
            return false;
    }
    return true;
}

// Seven copies of `c`, alone or followed by a blank: "<<<<<<< ours" matches, while "<<<<<<<<" and
// "<<<<<<" do not.
bool isMarker(std::string_view line, char c) {
    if (line.size() < 7 || line.substr(0, 7) != std::string(7, c))
        return false;
    return line.size() == 7 || line[7] == ' ' || line[7] == '\t';
}

struct Line {
    std::string_view text;
    std::string_view eol;
};

// One section of OURS as lines: its header first (none for the lines before the first header).
struct Block {
    std::optional<std::string> name;
    bool visible = false;
    std::vector<Line> lines;
};

enum class Outcome { keepOurs, takeTheirs, conflict };

class Merger {
public:
    Merger(std::string_view base, std::string_view ours, std::string_view theirs)
        : m_ours(ours), m_base(exchange::contentOf(base)), m_oursContent(exchange::contentOf(ours)),
          m_theirs(exchange::contentOf(theirs)), m_baseIndex(m_base), m_oursIndex(m_oursContent),
          m_theirsIndex(m_theirs), m_nl(newLineOf(ours)) {}

    Result run() {
        m_out.append(m_ours.substr(0, byteOrderMarkSize(m_ours)));
        // Block 0 takes the lines before the first header; each header opens a new block, so every
        // line lands in exactly one block.
        std::vector<Block> blocks(1);
        std::set<std::string> names;
        forEachFileLine(m_ours, [&](std::string_view text, std::string_view eol) {
            if (const auto name = headerName(text)) {
                Block b;
                b.name = std::string(*name);
                // Only the first section of each folded name is merged; later twins are copied
                // unchanged, as the store reads only the first.
                b.visible = names.insert(foldName(*name)).second;
                blocks.push_back(std::move(b));
            }
            blocks.back().lines.push_back(Line{text, eol});
        });
        for (const auto& b : blocks)
            mergeBlock(b);
        appendTheirsSections();
        return Result{std::move(m_out), std::move(m_conflicts)};
    }

private:
    // Writes a whole line in OURS' line-end style, first ending a last copied line that had no
    // line end.
    void line(std::string_view text) {
        endLine();
        m_out.append(text);
        m_out.append(m_nl);
    }
    void copy(const Line& l) {
        m_out.append(l.text);
        m_out.append(l.eol);
    }
    // The last line copied may have had no line end (the end of the file): give it one before
    // anything follows.
    void endLine() {
        if (!m_out.empty() && m_out.back() != '\n' && m_out.back() != '\r')
            m_out.append(m_nl);
    }

    Outcome decide(const std::string& section, std::string_view key, const Value& base,
                   const Value& ours, const Value& theirs) const {
        // A side that kept BASE's value, or that agrees with the other side, needs no change;
        // absence compares as a value too.
        if (theirs == base || theirs == ours)
            return Outcome::keepOurs;
        if (ours == base)
            return Outcome::takeTheirs;
        // Removing an empty entry (Optimize) and giving it a value are one change, not two.
        if (base && base->empty() && (!ours || !theirs))
            return ours ? Outcome::keepOurs : Outcome::takeTheirs;
        // The title block's time stamp is kept from OURS instead of becoming a conflict.
        if (sameName(section, game::kSectionMain) && sameName(key, game::kKeyDate))
            return Outcome::keepOurs;
        return Outcome::conflict;
    }

    void conflict(const std::string& what, const std::vector<std::string>& ours,
                  const std::vector<std::string>& theirs) {
        line(kOursMarker);
        for (const auto& l : ours)
            line(l);
        line(kMiddleMarker);
        for (const auto& l : theirs)
            line(l);
        line(kTheirsMarker);
        m_conflicts.push_back(what);
    }

    void mergeBlock(const Block& block) {
        if (!block.name || !block.visible) {
            for (const auto& l : block.lines)
                copy(l);
            return;
        }
        const auto& name = *block.name;
        const Section* base = m_baseIndex.find(name);
        const Section* ours = m_oursIndex.find(name);
        const Section* theirs = m_theirsIndex.find(name);
        // THEIRS dropped the section: it is kept when only OURS has it, marked as a conflict when
        // OURS changed it, and otherwise left out of the output, which takes THEIRS' removal.
        if (!theirs) {
            if (!base) { // only OURS has it
                for (const auto& l : block.lines)
                    copy(l);
            } else if (!sameEntries(*ours, *base)) { // THEIRS removed what OURS changed
                line(kOursMarker);
                for (const auto& l : block.lines)
                    copy(l);
                line(kMiddleMarker);
                line(kTheirsMarker);
                m_conflicts.push_back("[" + name + "]");
            }
            return;
        }
        // THEIRS' new keys go right after the last entry line, so trailing blank or comment lines
        // stay below them; a section without entries gets them right after its header.
        std::size_t lastEntry = 0; // the header, when the section has no entry
        for (std::size_t i = 1; i < block.lines.size(); ++i)
            if (entryKey(block.lines[i].text))
                lastEntry = i;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < block.lines.size(); ++i) {
            const auto& l = block.lines[i];
            const auto key = i == 0 ? std::nullopt : entryKey(l.text);
            // Only the first line of each key is merged, as the store reads the first; repeats and
            // other lines are copied as written.
            if (key && seen.insert(foldName(*key)).second)
                mergeEntry(name, *key, l, valueOf(base, *key), valueOf(theirs, *key));
            else
                copy(l);
            if (i == lastEntry)
                addTheirsEntries(name, *ours, base, *theirs);
        }
    }

    void mergeEntry(const std::string& section, std::string_view key, const Line& l,
                    const Value& base, const Value& theirs) {
        const Value ours = std::string(entryValue(l.text));
        switch (decide(section, key, base, ours, theirs)) {
        case Outcome::keepOurs:
            copy(l);
            return;
        case Outcome::takeTheirs:
            // OURS' key text and spacing are kept up to the '='; when THEIRS removed the key,
            // nothing is written and the line disappears.
            if (theirs) {
                m_out.append(l.text.substr(0, l.text.find('=') + 1));
                m_out.append(*theirs);
                m_out.append(l.eol.empty() ? m_nl : l.eol);
            }
            return;
        case Outcome::conflict:
            // THEIRS' side is empty when THEIRS removed the key.
            conflict("[" + section + "] " + std::string(key), {std::string(l.text)},
                     theirs ? std::vector<std::string>{std::string(key) + '=' + *theirs}
                            : std::vector<std::string>{});
            return;
        }
    }

    // THEIRS' keys that OURS' section lacks, after its last entry.
    void addTheirsEntries(const std::string& section, const Section& ours, const Section* base,
                          const Section& theirs) {
        // Keys that OURS has, even with other values, were already settled line by line.
        for (const auto& e : theirs.entries) {
            if (ours.find(e.key))
                continue;
            const Value b = valueOf(base, e.key);
            // With OURS lacking the key, a key also missing from BASE was added by THEIRS and is
            // taken, while BASE equal to THEIRS means OURS removed it, so it stays out.
            switch (decide(section, e.key, b, std::nullopt, e.value)) {
            case Outcome::keepOurs:
                break;
            case Outcome::takeTheirs:
                line(e.key + '=' + e.value);
                break;
            case Outcome::conflict:
                conflict("[" + section + "] " + e.key, {}, {e.key + '=' + e.value});
                break;
            }
        }
    }

    // Sections THEIRS has and OURS has not, at the end of the file.
    void appendTheirsSections() {
        for (const auto& s : m_theirs.sections) {
            if (m_oursIndex.find(s.name))
                continue;
            const Section* base = m_baseIndex.find(s.name);
            // Otherwise a section that BASE lacks is new in THEIRS and is appended, and one that
            // THEIRS changed after OURS removed it becomes a conflict with an empty OURS side.
            if (base && sameEntries(s, *base))
                continue; // OURS removed it, THEIRS left it alone
            std::vector<std::string> lines{"[" + s.name + "]"};
            for (const auto& e : s.entries)
                lines.push_back(e.key + '=' + e.value);
            if (!base) {
                for (const auto& l : lines)
                    line(l);
            } else {
                conflict("[" + s.name + "]", {}, lines);
            }
        }
    }

    std::string_view m_ours;
    GameContent m_base, m_oursContent, m_theirs;
    exchange::SectionIndex m_baseIndex, m_oursIndex, m_theirsIndex;
    std::string m_nl;
    std::string m_out;
    std::vector<std::string> m_conflicts;
};

} // namespace

Result mergeGames(std::string_view base, std::string_view ours, std::string_view theirs) {
    return Merger(base, ours, theirs).run();
}

bool isOpeningMarker(std::string_view line) {
    return isMarker(line, '<');
}
bool isMiddleMarker(std::string_view line) {
    return isMarker(line, '=');
}
bool isClosingMarker(std::string_view line) {
    return isMarker(line, '>');
}

} // namespace velmora::merge
