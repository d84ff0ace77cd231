// Reading a PDF back in tests: its lines as poppler's pdftotext places them, and its link
// annotations and bookmarks from the file's own objects (a small reader for the uncompressed
// dictionaries that Qt's writer and the book's navigation write; a later version of an object,
// from an incremental update, replaces an earlier one, as in any PDF reader).
#pragma once

#include "RunTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace velmora::test {

struct PdfBox {
    int page = 0;                                  // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points, from the page's top left
    std::string text;                              // a line: its words joined by one blank
};
using PdfLine = PdfBox;

struct PdfText {
    std::vector<PdfBox> lines, words;
};

// Every line and word of every page (pdftotext -bbox-layout), in the order poppler reads them.
inline PdfText pdfText(const std::string& pdf, const std::filesystem::path& dir) {
    const auto html = (dir / "bbox.html").string();
    const std::string command = "pdftotext -bbox-layout -enc UTF-8 '" + pdf + "' '" + html + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "pdftotext (poppler-utils) is needed";
    const std::string text = readAll(html);
    // A scan of the tags by hand: a book of thousands of paragraphs gives tens of megabytes.
    PdfText out;
    const auto attribute = [&text](std::size_t tag, const char* name) {
        const auto at = text.find(name, tag);
        return at == std::string::npos
                   ? 0.0
                   : std::strtod(text.c_str() + at + std::strlen(name), nullptr);
    };
    const auto unescaped = [](std::string word) {
        for (const auto& [entity, c] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                        {"&lt;", "<"},
                                        {"&gt;", ">"},
                                        {"&amp;", "&"}})
            for (std::size_t at = 0; (at = word.find(entity, at)) != std::string::npos;
                 at += c.size())
                word.replace(at, entity.size(), c);
        return word;
    };
    int page = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        if (text.compare(at, 6, "<page ") == 0) {
            ++page;
            continue;
        }
        const bool line = text.compare(at, 6, "<line ") == 0;
        if (!line && text.compare(at, 6, "<word ") != 0)
            continue;
        const auto end = text.find('>', at);
        PdfBox box{page,
                   attribute(at, "xMin=\""),
                   attribute(at, "yMin=\""),
                   attribute(at, "xMax=\""),
                   attribute(at, "yMax=\""),
                   {}};
        if (line) {
            out.lines.push_back(box);
            continue;
        }
        box.text = unescaped(text.substr(end + 1, text.find('<', end) - end - 1));
        out.words.push_back(box);
        if (!out.lines.empty())
            out.lines.back().text += (out.lines.back().text.empty() ? "" : " ") + box.text;
    }
    return out;
}

inline std::vector<PdfLine> pdfLines(const std::string& pdf, const std::filesystem::path& dir) {
    return pdfText(pdf, dir).lines;
}

// The printed rows of one column: its words that stand on one baseline, left to right. A
// justified line can come out of pdftotext as two lines with wide gaps between them; read so,
// one row of text at a column's top would count as two.
inline std::vector<PdfLine> rowsOf(std::vector<PdfBox> words) {
    std::sort(words.begin(), words.end(), [](const PdfBox& a, const PdfBox& b) {
        return a.yMax != b.yMax ? a.yMax < b.yMax : a.xMin < b.xMin;
    });
    std::vector<std::vector<PdfBox>> rows;
    for (auto& w : words) {
        if (rows.empty() || w.yMax - rows.back().front().yMax > 1.5)
            rows.emplace_back();
        rows.back().push_back(std::move(w));
    }
    std::vector<PdfLine> out;
    for (auto& row : rows) {
        std::sort(row.begin(), row.end(),
                  [](const PdfBox& a, const PdfBox& b) { return a.xMin < b.xMin; });
        PdfLine line = row.front();
        line.text.clear();
        for (const auto& w : row) {
            line.yMin = std::min(line.yMin, w.yMin);
            line.yMax = std::max(line.yMax, w.yMax);
            line.xMax = std::max(line.xMax, w.xMax);
            line.text += (line.text.empty() ? "" : " ") + w.text;
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The rows of every page, column by column (`columns` of `pageWidth` points), page by page.
inline std::vector<PdfLine> columnRows(const PdfText& text, int columns, double pageWidth) {
    std::map<std::pair<int, int>, std::vector<PdfBox>> columnWords;
    for (const auto& w : text.words) {
        const int column = columns == 1 || (w.xMin + w.xMax) / 2 < pageWidth / 2 ? 0 : 1;
        columnWords[{w.page, column}].push_back(w);
    }
    std::vector<PdfLine> out;
    for (auto& [place, words] : columnWords)
        for (auto& row : rowsOf(std::move(words)))
            out.push_back(std::move(row));
    return out;
}

// The words of `page` whose centre lies in the rectangle, joined by blanks.
inline std::string wordsIn(const PdfText& text, int page, double left, double top, double right,
                           double bottom) {
    std::string out;
    for (const auto& w : text.words) {
        const double x = (w.xMin + w.xMax) / 2, y = (w.yMin + w.yMax) / 2;
        if (w.page == page && x >= left && x <= right && y >= top && y <= bottom)
            out += (out.empty() ? "" : " ") + w.text;
    }
    return out;
}

// The objects of the PDF by number, the last version of each.
inline std::map<int, std::string> pdfObjects(const std::string& bytes) {
    std::map<int, std::string> objects;
    const std::regex start("(\\d+) 0 obj");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), start);
         it != std::sregex_iterator(); ++it) {
        const auto from = static_cast<std::size_t>(it->position(0) + it->length(0));
        const auto to = bytes.find("endobj", from);
        if (to == std::string::npos)
            break;
        const auto body = bytes.substr(from, to - from);
        // Streams are skipped: the dictionaries are what the tests read.
        objects[std::stoi(it->str(1))] = body.substr(0, body.find("stream"));
    }
    return objects;
}

inline std::vector<int> pdfReferences(const std::string& text) {
    std::vector<int> out;
    const std::regex reference("(\\d+) 0 R");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), reference);
         it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str(1)));
    return out;
}

inline std::string pdfArray(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    if (at == std::string::npos)
        return {};
    const auto open = text.find('[', at);
    return text.substr(open + 1, text.find(']', open) - open - 1);
}

struct PdfLinkRead {
    int page = 0;                                    // 1-based
    double left = 0, top = 0, right = 0, bottom = 0; // points, from the page's top left
    int targetPage = 0;                              // 1-based
    double targetTop = 0;                            // points from the target page's top
};

struct PdfStructure {
    std::vector<PdfLinkRead> links;
    std::vector<std::pair<std::string, int>> outline; // title (UTF-8), 1-based page
};

inline std::string utf8OfHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 4; i + 4 <= hex.size(); i += 4) { // after FEFF
        const unsigned c = static_cast<unsigned>(std::stoul(hex.substr(i, 4), nullptr, 16));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline PdfStructure pdfStructure(const std::string& bytes) {
    PdfStructure s;
    const auto objects = pdfObjects(bytes);
    std::vector<int> pages;
    std::map<int, double> heights;
    for (const auto& [n, body] : objects)
        if (body.find("/Type /Pages") != std::string::npos)
            pages = pdfReferences(pdfArray(body, "/Kids"));
    std::map<int, int> pageOf; // object -> 1-based page
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pageOf[pages[i]] = static_cast<int>(i) + 1;
        std::istringstream box(pdfArray(objects.at(pages[i]), "/MediaBox"));
        double x0, y0, w, h;
        box >> x0 >> y0 >> w >> h;
        heights[static_cast<int>(i) + 1] = h;
    }
    const auto destination = [&](const std::string& body, int& page, double& top) {
        std::istringstream dest(pdfArray(body, "/Dest"));
        int object, generation;
        std::string r, kind, x;
        double y;
        dest >> object >> generation >> r >> kind >> x >> y;
        page = pageOf.count(object) ? pageOf.at(object) : 0;
        top = page ? heights.at(page) - y : 0;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& page = objects.at(pages[i]);
        const std::regex annots("/Annots (\\d+) 0 R");
        std::smatch m;
        if (!std::regex_search(page, m, annots))
            continue;
        const double h = heights.at(static_cast<int>(i) + 1);
        for (const int a : pdfReferences(pdfArray(objects.at(std::stoi(m.str(1))), "")))
            if (objects.at(a).find("/Subtype /Link") != std::string::npos &&
                objects.at(a).find("/Dest") != std::string::npos) {
                PdfLinkRead link;
                link.page = static_cast<int>(i) + 1;
                std::istringstream rect(pdfArray(objects.at(a), "/Rect"));
                double x1, y1, x2, y2;
                rect >> x1 >> y1 >> x2 >> y2;
                link.left = x1;
                link.right = x2;
                link.top = h - y2;
                link.bottom = h - y1;
                destination(objects.at(a), link.targetPage, link.targetTop);
                s.links.push_back(link);
            }
    }
    for (const auto& [n, body] : objects) {
        const std::regex title("/Title <(FEFF[0-9A-F]*)>");
        std::smatch m;
        if (body.find("/Parent") != std::string::npos && std::regex_search(body, m, title)) {
            int page = 0;
            double top = 0;
            destination(body, page, top);
            s.outline.emplace_back(utf8OfHex(m.str(1)), page);
        }
    }
    return s;
}

} // namespace velmora::test
