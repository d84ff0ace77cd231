/*
 * Builds an EPUB package in memory from a Book. Writer renders each XHTML page from the book: the
 * title page, the introduction, the character sheet, the paragraph files and the navigation. Every
 * text passes through escape or prose on the way. writeEpub lists the pages in a package document
 * and hands every entry to Zip, which appends stored entries and their directory records and
 * closes the archive in finish. Writer's constructor maps each paragraph number to its file before
 * any page is rendered, so that choice can link into any paragraph file. Nothing here reads the
 * clock, so the same book and options give the same bytes.
 */
#include "BookEpub.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

namespace velmora::book {
namespace {

// ---- The archive: stored entries, in the order added, with their CRC-32. ----

std::uint32_t crc32(std::string_view data) {
    // Built once, on the first call, through the thread-safe initialisation of a function-local
    // static; each entry is the result of eight shift-and-xor steps on its index.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and the result is inverted, so the empty string gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char byte : data)
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Little-endian, as ZIP fields are: put16(out, 0x1234) appends 0x34 then 0x12; only the low 16
// bits of v are used.
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so put32(out, 0x06054b50) appends the bytes 50 4B 05 06.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Keeps two buffers while entries are added: local headers with their data in m_out, their
// central-directory records in m_central. finish joins the two. Entries keep the order of add, and
// all share one date and time.
class Zip {
public:
    // `modified` as "CCYY-MM-DDThh:mm:ssZ"; the archive's DOS date and time.
    explicit Zip(const std::string& modified) {
        // These defaults stand for any field sscanf cannot read, so an unparsable string dates the
        // entries 2000-01-01 00:00:00.
        int y = 2000, mo = 1, d = 1, h = 0, mi = 0, s = 0;
        std::sscanf(modified.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
        // Packs the years since 1980, the month and the day. "2000-01-01…" gives (20 << 9) | (1 <<
        // 5) | 1 = 10273. Years before 1980 clamp to 1980.
        m_date = static_cast<std::uint32_t>(((std::max(y, 1980) - 1980) << 9) | (mo << 5) | d);
        // Stores the seconds halved: 13:45:31 gives (13 << 11) | (45 << 5) | 15 = 28079, and the
        // odd second is lost.
        m_time = static_cast<std::uint32_t>((h << 11) | (mi << 5) | (s / 2));
    }

    void add(const std::string& name, std::string_view data) {
        // Taken before anything is appended, because the central record must point back to where
        // this local header starts.
        const auto offset = static_cast<std::uint32_t>(m_out.size());
        const auto crc = crc32(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        put32(m_out, 0x04034b50);
        header(m_out, crc, size, name);
        m_out += name;
        m_out.append(data);

        // The central record repeats the local header's fields and adds its offset, so a reader
        // can locate each entry from the directory at the archive's end.
        put32(m_central, 0x02014b50);
        put16(m_central, 20); // made by: version 2.0
        header(m_central, crc, size, name);
        put16(m_central, 0); // comment length
        put16(m_central, 0); // disk
        put16(m_central, 0); // internal attributes
        put32(m_central, 0); // external attributes
        put32(m_central, offset);
        m_central += name;
        ++m_count;
    }

    // Moves m_out away, so it is called once, after the last add.
    std::string finish() {
        // The directory starts right after the last entry's data, so its offset is the size of the
        // local part.
        const auto offset = static_cast<std::uint32_t>(m_out.size());
        std::string out = std::move(m_out);
        out += m_central;
        // End record: both disk numbers 0, the entry count twice (this disk and total), the
        // directory's size and offset, and an empty comment.
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, m_count);
        put16(out, m_count);
        put32(out, static_cast<std::uint32_t>(m_central.size()));
        put32(out, offset);
        put16(out, 0);
        return out;
    }

private:
    // The fields a local header and a central directory entry share.
    void header(std::string& out, std::uint32_t crc, std::uint32_t size, const std::string& name) {
        put16(out, 20); // version needed: 2.0
        put16(out, 0);  // flags
        put16(out, 0);  // method: stored
        put16(out, m_time);
        put16(out, m_date);
        put32(out, crc);
        // Entries are stored uncompressed, so the compressed and uncompressed sizes are both the
        // data's size.
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<std::uint32_t>(name.size()));
        put16(out, 0); // extra field length
    }

    // m_central reaches the output only in finish, after every local entry.
    std::string m_out, m_central;
    std::uint32_t m_date = 0, m_time = 0, m_count = 0;
};

// ---- The documents. ----

// The text as XML character data: markup characters escaped, characters XML 1.0 cannot hold
// (C0 controls but tab, line feed and carriage return) as blanks.
std::string escape(std::string_view text) {
    std::string out;
    // Reserves about one byte in sixteen extra for entities; a longer result simply grows.
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Quotes are escaped because attribute values here, such as the title in navigation links,
        // are written in double quotes.
        case '"':
            out += "&quot;";
            break;
        default:
            // The cast to unsigned char keeps bytes from 0x80 up out of the control range, so
            // bytes of multibyte characters pass through unchanged.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
        }
    }
    return out;
}

// Running text: escaped, one-letter words bound.
std::string prose(std::string_view text) {
    // Binding runs before escaping, so it sees the raw text and not entities such as &amp;.
    return escape(bindShortWords(text));
}

std::string anchorId(std::int32_t number) {
    // Paragraph 17 gets "p17"; sections, choices and navigation all build the id here, so each
    // link's fragment matches a section's id.
    return "p" + std::to_string(number);
}

// Only the title is escaped; body and type are inserted as they are, so they must already be
// markup or a fixed constant.
std::string page(const std::string& title, const std::string& body, const char* type = nullptr) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                      "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"pl\" lang=\"pl\">\n"
                      "<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
                      escape(title) +
                      "</title>\n<link rel=\"stylesheet\" type=\"text/css\" "
                      "href=\"ksiazka.css\"/>\n</head>\n<body";
    if (type)
        out += std::string(" epub:type=\"") + type + "\"";
    return out + ">\n" + body + "</body>\n</html>\n";
}

class Writer {
public:
    // A repeated paragraph number keeps the file of its last occurrence, because the map's
    // assignment overwrites.
    Writer(const Book& book) : m_book(book) {
        for (std::size_t i = 0; i < book.paragraphs.size(); ++i)
            m_fileOf[book.paragraphs[i].number] = paragraphFile(i);
    }

    // Writes the text before, then the go-word and the bold number, as a link to the target's
    // anchor when parts.linked(), plain when only a number is given, or left out altogether; the
    // text after follows.
    std::string choice(const Choice& c) const {
        const auto parts = choiceParts(c);
        std::string out = "<p class=\"wybor\">" + prose(parts.before);
        if (parts.linked()) {
            // The no-break space keeps the go-word and its number on one line.
            out += "<a href=\"" + m_fileOf.at(c.target) + "#" + anchorId(c.target) + "\">" +
                   escape(parts.go) + kNoBreakSpace + "<b>" + parts.number + "</b></a>";
        } else if (!parts.number.empty()) {
            out += escape(parts.go) + kNoBreakSpace + "<b>" + parts.number + "</b>";
        }
        return out + escape(parts.after) + "</p>\n";
    }

    std::string inventory(const Paragraph& p) const {
        std::string out;
        if (!p.add.empty())
            out += "<p class=\"ekwipunek\">" + prose(addSentence(p.add)) + "</p>\n";
        for (const auto& r : p.removes)
            out += "<p class=\"ekwipunek\">" + prose(removeSentence(r)) + "</p>\n";
        return out;
    }

    std::string titlePage() const {
        std::string body = "<section class=\"tytul\" epub:type=\"titlepage\">\n<h1>" +
                           prose(m_book.name) + "</h1>\n";
        // Writes header lines, then logo lines, each list as its own <pre> block; an empty list
        // gets none.
        for (const auto* lines : {&m_book.headerLines, &m_book.logo}) {
            if (lines->empty())
                continue;
            body += "<pre>";
            for (const auto& l : *lines)
                body += escape(l) + "\n";
            body += "</pre>\n";
        }
        body += "<p class=\"autor\">" + prose(m_book.author) + "</p>\n</section>\n";
        return page(m_book.name, body);
    }

    std::string introduction() const {
        std::string body = "<section epub:type=\"introduction\">\n<h1>Jak czytać tę książkę</h1>\n";
        for (const auto& text : conventions(m_book))
            body += "<p>" + prose(text) + "</p>\n";
        // The start screen's inventory lines come before its choices, as in a paragraph section.
        body += "<h2>Początek</h2>\n" + inventory(m_book.start);
        for (const auto& c : m_book.start.choices)
            body += choice(c);
        return page("Jak czytać tę książkę", body + "</section>\n");
    }

    // Static, because the sheet uses no book content.
    static std::string characterSheet() {
        std::string lines;
        // Writes twelve ruled lines for the inventory; four more follow for the saved game.
        for (int i = 0; i < 12; ++i)
            lines += "<div class=\"linia\"></div>\n";
        std::string body = "<section>\n<h1>Karta postaci</h1>\n<h2>Ekwipunek</h2>\n" + lines +
                           "<h2>Zapisana gra</h2>\n<p>Paragraf: ……………    Ekwipunek:</p>\n";
        for (int i = 0; i < 4; ++i)
            body += "<div class=\"linia\"></div>\n";
        return page("Karta postaci", body + "</section>\n");
    }

    // Covers indexes from `from` up to, not including, `to`. It needs from < to <= size, because
    // the title reads the range's first and last paragraph, as in "Paragrafy 201–400".
    std::string paragraphs(std::size_t from, std::size_t to) const {
        std::string body;
        for (std::size_t i = from; i < to; ++i) {
            const auto& p = m_book.paragraphs[i];
            body += "<section class=\"paragraf\" id=\"" + anchorId(p.number) + "\">\n<h2>" +
                    std::to_string(p.number) + "</h2>\n<p>" + prose(p.text) + "</p>\n" +
                    inventory(p);
            for (const auto& c : p.choices)
                body += choice(c);
            body += "</section>\n";
        }
        return page("Paragrafy " + std::to_string(m_book.paragraphs[from].number) + "–" +
                        std::to_string(m_book.paragraphs[to - 1].number),
                    body);
    }

    // Links to the three front pages, then to groups of 50 paragraphs, each group's entry pointing
    // at its first paragraph's anchor.
    std::string navigation() const {
        std::string body = "<nav epub:type=\"toc\" id=\"toc\">\n<h1>Spis treści</h1>\n<ol>\n"
                           "<li><a href=\"tytul.xhtml\">" +
                           escape(m_book.name) +
                           "</a></li>\n"
                           "<li><a href=\"wstep.xhtml\">Jak czytać tę książkę</a></li>\n"
                           "<li><a href=\"karta.xhtml\">Karta postaci</a></li>\n";
        // Groups of 50 never span two files of 200, so the file of a group's first index holds the
        // whole group. With 120 paragraphs the groups are indexes 0–49, 50–99 and 100–119. A group
        // of one is labelled "Paragraf N".
        for (std::size_t i = 0; i < m_book.paragraphs.size(); i += 50) {
            const auto last = std::min(m_book.paragraphs.size(), i + 50) - 1;
            const auto first = m_book.paragraphs[i].number;
            body += "<li><a href=\"" + paragraphFile(i) + "#" + anchorId(first) + "\">" +
                    (i == last ? "Paragraf " + std::to_string(first)
                               : "Paragrafy " + std::to_string(first) + "–" +
                                     std::to_string(m_book.paragraphs[last].number)) +
                    "</a></li>\n";
        }
        return page("Spis treści", body + "</ol>\n</nav>\n");
    }

private:
    // Held by reference, so the Book must outlive the Writer, as it does in writeEpub.
    const Book& m_book;
    std::map<std::int32_t, std::string> m_fileOf;
};

// A name-based identifier in the form of a UUID (version 5 bits set), from FNV-1a hashes of the
// name and the author, so the same book keeps its identifier.
std::string identifier(const Book& book) {
    // FNV-1a with a chosen start value; the second seed is the first with its 32-bit halves
    // swapped, giving two different 64-bit hashes of one key.
    const auto hash = [](std::string_view text, std::uint64_t seed) {
        std::uint64_t h = seed;
        for (const unsigned char c : text)
            h = (h ^ c) * 0x100000001b3ULL;
        return h;
    };
    // The newline keeps "ab" by "c" apart from "a" by "bc".
    const std::string key = book.name + '\n' + book.author;
    std::uint64_t a = hash(key, 0xcbf29ce484222325ULL), b = hash(key, 0x84222325cbf29ce4ULL);
    // Forces the nibble that becomes the third group's first digit to 5.
    a = (a & ~0xF000ULL) | 0x5000ULL;             // version 5
    // Sets the top two bits of b to binary 10.
    b = (b & ~(0xC0ULL << 56)) | (0x80ULL << 56); // RFC 4122 variant
    char text[40];
    // Formats the top 32 bits of a, then its two lower 16-bit groups, then the top 16 bits of b
    // and its low 48 bits. The result is 36 characters plus the terminator, within 40.
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return std::string("urn:uuid:") + text;
}

// The class names match those Writer writes: paragraf, ekwipunek, wybor, tytul, autor and linia.
const char* const kStyle = "body { font-family: serif; }\n"
                           "h1, h2 { font-family: sans-serif; }\n"
                           "section.paragraf h2 { text-align: center; margin-top: 2em; }\n"
                           "section.paragraf p { text-align: justify; }\n"
                           "p.ekwipunek { font-style: italic; }\n"
                           "p.wybor { margin-left: 1em; text-indent: -1em; }\n"
                           "pre { font-size: 0.8em; white-space: pre-wrap; }\n"
                           ".tytul { text-align: center; }\n"
                           ".autor { font-style: italic; margin-top: 3em; }\n"
                           ".linia { border-bottom: 1px solid gray; height: 2em; }\n";

} // namespace

std::string paragraphFile(std::size_t index) {
    // Turns the 0-based index into a 1-based file number. With 200 to a file, index 199 gives
    // "paragrafy-1.xhtml" and index 200 gives "paragrafy-2.xhtml".
    return "paragrafy-" + std::to_string(index / kParagraphsPerFile + 1) + ".xhtml";
}

std::string modifiedTimeOf(const std::string& gamePath) {
    std::error_code ec;
    // The error_code overload does not throw; a missing or unreadable file falls back to the
    // default time.
    const auto written = std::filesystem::last_write_time(gamePath, ec);
    if (ec)
        return EpubOptions{}.modified;
    // Converts the file clock to the system clock at its own resolution, then to whole seconds for
    // the UTC breakdown.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    std::tm utc{};
#ifdef _WIN32
    // Each platform's reentrant UTC conversion; the two take their arguments in opposite order.
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    char text[32];
    // A four-digit year gives 20 characters plus the terminator, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string writeEpub(const Book& book, const EpubOptions& options) {
    // One Writer serves every page, so every link uses the same number-to-file map.
    const Writer writer(book);
    std::vector<std::pair<std::string, std::string>> documents = {
        {"tytul.xhtml", writer.titlePage()},
        {"wstep.xhtml", writer.introduction()},
        {"karta.xhtml", Writer::characterSheet()}};
    // Makes one document per kParagraphsPerFile paragraphs, with the last taking the remainder; an
    // empty book gets no paragraph file.
    for (std::size_t i = 0; i < book.paragraphs.size(); i += kParagraphsPerFile)
        documents.emplace_back(
            paragraphFile(i),
            writer.paragraphs(i, std::min(book.paragraphs.size(), i + kParagraphsPerFile)));

    // The navigation and the stylesheet are listed in the manifest but left out of the spine.
    std::string manifest = "<item id=\"nav\" href=\"spis.xhtml\" "
                           "media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
                           "<item id=\"css\" href=\"ksiazka.css\" media-type=\"text/css\"/>\n";
    std::string spine;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        // Ids d1, d2 and so on follow document order, and the spine reuses them. The reading order
        // is therefore the title, the introduction, the sheet, then the paragraphs.
        const auto id = "d" + std::to_string(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + documents[i].first +
                    "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
    }
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"id\" xml:lang=\"pl\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"id\">" +
        identifier(book) + "</dc:identifier>\n<dc:title>" + escape(book.name) +
        "</dc:title>\n<dc:creator>" + escape(book.author) +
        "</dc:creator>\n<dc:language>pl</dc:language>\n"
        "<meta property=\"dcterms:modified\">" +
        escape(options.modified) + "</meta>\n</metadata>\n<manifest>\n" + manifest +
        "</manifest>\n<spine>\n" + spine + "</spine>\n</package>\n";

    Zip zip(options.modified);
    // Added first and stored, so the media type sits uncompressed at the archive's start, where
    // EPUB readers look for it.
    zip.add("mimetype", "application/epub+zip");
    // full-path must match the name under which the package is added next.
    zip.add(
        "META-INF/container.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "<rootfiles>\n<rootfile full-path=\"EPUB/ksiazka.opf\" "
        "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n");
    zip.add("EPUB/ksiazka.opf", package);
    zip.add("EPUB/spis.xhtml", writer.navigation());
    zip.add("EPUB/ksiazka.css", kStyle);
    // Pages go under "EPUB/" beside the package, so the manifest's relative hrefs resolve to them.
    for (const auto& [name, content] : documents)
        zip.add("EPUB/" + name, content);
    return zip.finish();
}

} // namespace velmora::book
