// The printed book read back as a reader meets it: pdftotext's lines (no stranded "idź do" or
// one-letter word, hyphenated words, running heads matching the paragraphs on their page), the
// PDF's own links and bookmarks, its metadata, its margins; and the e-book checked by Debian's
// epubcheck.
#include "PdfRead.h"
#include "RunTool.h"

#include "Cp1250.h"
#include "GameGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
    return (fs::path(VELMORA_EXAMPLES) / name).string();
}

// A generated game of `paragraphs` paragraphs in `dir`.
std::string generated(const fs::path& dir, int paragraphs) {
    const auto path = (dir / ("gen" + std::to_string(paragraphs) + ".pgt")).string();
    gen::writeGame(path, {paragraphs, 5});
    return path;
}

std::string print(const std::string& game, const fs::path& dir,
                  const std::vector<std::string>& options = {}) {
    const auto pdf = (dir / "book.pdf").string();
    auto args = std::vector<std::string>{"print", game, "-o", pdf};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = runTool(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return pdf;
}

bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string lastWord(const std::string& line) {
    const auto blank = line.rfind(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// One letter, in UTF-8: an ASCII letter or a two-byte Latin letter.
bool isOneLetter(const std::string& word) {
    if (word.size() == 1)
        return std::isalpha(static_cast<unsigned char>(word[0])) != 0;
    return word.size() == 2 && static_cast<unsigned char>(word[0]) >= 0xC3 &&
           static_cast<unsigned char>(word[0]) < 0xE0;
}

struct TypesetCase {
    std::string name;
    int paragraphs; // 0: wyprawa.pgt
    std::vector<std::string> options;
};
std::ostream& operator<<(std::ostream& os, const TypesetCase& c) {
    return os << c.name;
}

class PdfTypesetting : public ::testing::TestWithParam<TypesetCase> {};

TEST_P(PdfTypesetting, NoLineEndsWithIdzDoOrAOneLetterWordAndWordsAreHyphenated) {
    TempFolder dir;
    const auto game = GetParam().paragraphs ? generated(dir.path(), GetParam().paragraphs)
                                            : example("wyprawa.pgt");
    const auto pdf = print(game, dir.path(), GetParam().options);
    int hyphenated = 0, lines = 0;
    for (const auto& line : pdfLines(pdf, dir.path())) {
        if (line.page == 1) // the title page: the author's own art
            continue;
        ++lines;
        EXPECT_FALSE(line.text.size() >= 7 &&
                     line.text.compare(line.text.size() - 7, 7, "idź do") == 0)
            << "page " << line.page << ": " << line.text;
        EXPECT_FALSE(isOneLetter(lastWord(line.text))) << "page " << line.page << ": " << line.text;
        const auto& t = line.text;
        if (t.size() > 2 && t.back() == '-' && t[t.size() - 2] != ' ' && t[t.size() - 2] != '-')
            ++hyphenated;
    }
    EXPECT_GT(lines, 100);
    EXPECT_GT(hyphenated, 5) << "justified text without hyphenation";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PdfTypesetting,
    ::testing::Values(TypesetCase{"Wyprawa", 0, {}},
                      TypesetCase{"WyprawaTwoColumnsA4", 0, {"--paper", "A4", "--columns", "2"}},
                      TypesetCase{"Generated", 120, {"--font-size", "9"}},
                      TypesetCase{"GeneratedTwoColumns", 120, {"--columns", "2"}}),
    [](const auto& info) { return info.param.name; });

// The body rows of every column of the paragraphs' pages, top to bottom (no running head, no
// page number), in reading order: page by page, column by column.
std::vector<std::vector<PdfLine>> paragraphColumns(const PdfText& text, int columns,
                                                   double pageWidth) {
    std::map<int, std::vector<PdfLine>> pages;
    for (auto& row : columnRows(text, columns, pageWidth))
        pages[row.page].push_back(std::move(row));
    std::vector<std::vector<PdfLine>> out;
    bool started = false;
    for (auto& [page, all] : pages) {
        // Paragraph pages start after the character sheet, with the number heading of 1.
        started = started || std::any_of(all.begin(), all.end(), [](const PdfLine& l) {
                      return l.text == "1" && l.yMax - l.yMin > 15;
                  });
        if (!started)
            continue;
        double top = 1e9, bottom = 0;
        for (const auto& l : all) {
            top = std::min(top, l.yMin);
            bottom = std::max(bottom, l.yMax);
        }
        for (int c = 0; c < columns; ++c) {
            std::vector<PdfLine> body;
            for (const auto& l : all)
                if ((columns == 1 || ((l.xMin + l.xMax) / 2 < pageWidth / 2) == (c == 0)) &&
                    l.yMin >= top + 2 && l.yMax <= bottom - 2)
                    body.push_back(l);
            out.push_back(std::move(body));
        }
    }
    return out;
}

// The running head of every page of paragraphs names the first and the last paragraph with
// lines in its column: the first is the paragraph the column opens with (its number heading, or
// the one carried over from before), the last the last number heading in it (or the carried-over
// one when there is none).
class RunningHeads : public ::testing::TestWithParam<int> {};

TEST_P(RunningHeads, MatchTheParagraphsOnTheirPage) {
    TempFolder dir;
    const int columns = GetParam();
    const auto pdf =
        print(generated(dir.path(), 150), dir.path(), {"--columns", std::to_string(columns)});
    const auto lines = columnRows(pdfText(pdf, dir.path()), columns, 420);
    std::map<int, std::vector<PdfLine>> pages;
    for (const auto& l : lines)
        pages[l.page].push_back(l);
    int current = -1, checked = 0;
    for (auto& [page, all] : pages) {
        // Paragraph pages start after the character sheet, with the number heading of 1.
        const bool paragraphs = std::any_of(all.begin(), all.end(), [](const PdfLine& l) {
            return l.text == "1" && l.yMax - l.yMin > 15;
        });
        if (current < 0 && !paragraphs)
            continue;
        double top = 1e9, bottom = 0;
        for (const auto& l : all) {
            top = std::min(top, l.yMin);
            bottom = std::max(bottom, l.yMax);
        }
        const double middle = 210; // A5: 420 pt wide
        for (int c = 0; c < columns; ++c) {
            const auto inColumn = [&](const PdfLine& l) {
                return columns == 1 || ((l.xMin + l.xMax) / 2 < middle) == (c == 0);
            };
            std::string head;
            std::vector<const PdfLine*> body;
            for (const auto& l : all) {
                if (!inColumn(l))
                    continue;
                if (l.yMin < top + 2)
                    head = l.text;
                else if (l.yMax < bottom - 2)
                    body.push_back(&l);
            }
            std::sort(body.begin(), body.end(),
                      [](const PdfLine* a, const PdfLine* b) { return a->yMin < b->yMin; });
            if (body.empty())
                continue;
            const auto heading = [](const PdfLine* l) {
                return isNumber(l->text) && l->yMax - l->yMin > 15;
            };
            // No single line left behind or carried over: a number heading is never the last
            // but one line of a column, and a column that opens inside a block of text carries
            // at least two of its lines.
            const auto startsBlock = [&](const PdfLine* l) {
                return heading(l) || l->text.rfind("Jeśli", 0) == 0 ||
                       l->text.rfind("Zapisz na karcie", 0) == 0 ||
                       l->text.rfind("Skreśl z karty", 0) == 0;
            };
            if (body.size() >= 2) {
                EXPECT_FALSE(heading(body[body.size() - 2]))
                    << "page " << page << ": a number with a single line at the foot";
            }
            if (!startsBlock(body.front())) {
                EXPECT_TRUE(body.size() >= 2 && !startsBlock(body[1]))
                    << "page " << page << ", column " << c + 1
                    << ": one line carried over: " << body.front()->text;
            }
            const int first = heading(body.front()) ? std::stoi(body.front()->text) : current;
            for (const auto* l : body)
                if (heading(l))
                    current = std::stoi(l->text);
            const std::string expected =
                first == current ? std::to_string(first)
                                 : std::to_string(first) + "–" + std::to_string(current);
            EXPECT_EQ(head, expected) << "page " << page << ", column " << c + 1;
            ++checked;
        }
    }
    EXPECT_EQ(current, 150);
    EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(Cli, RunningHeads, ::testing::Values(1, 2));

struct KeepCase {
    std::string name;
    std::vector<std::string> options;
    int columns;
    double pageWidth; // points
    std::uint64_t seed;
};
std::ostream& operator<<(std::ostream& os, const KeepCase& c) {
    return os << c.name;
}

class ChoicesKeptWithText : public ::testing::TestWithParam<KeepCase> {};

// What follows a paragraph's text (its inventory sentences and its choices) never opens a column
// on its own: a column that opens inside a paragraph holds at least two rows of its text
// before the first of them. Choices are told by their indent, so that a choice's second row
// counts as the choice it is.
TEST_P(ChoicesKeptWithText, NoColumnOpensWithAParagraphsChoices) {
    TempFolder dir;
    const auto game = (dir.path() / "gen2000.pgt").string();
    gen::writeGame(game, {2000, GetParam().seed});
    const auto pdf = print(game, dir.path(), GetParam().options);
    const auto heading = [](const PdfLine& l) { return isNumber(l.text) && l.yMax - l.yMin > 15; };
    int carried = 0;
    for (const auto& column :
         paragraphColumns(pdfText(pdf, dir.path()), GetParam().columns, GetParam().pageWidth)) {
        if (column.empty() || heading(column.front()))
            continue;
        ++carried;
        double left = column.front().xMin;
        for (const auto& l : column)
            left = std::min(left, l.xMin);
        const auto follows = [left](const PdfLine& l) {
            return l.xMin > left + 4 || l.text.rfind("Zapisz na karcie", 0) == 0 ||
                   l.text.rfind("Skreśl z karty", 0) == 0;
        };
        std::size_t text = 0;
        while (text < column.size() && !heading(column[text]) && !follows(column[text]))
            ++text;
        if (text < column.size() && follows(column[text])) {
            EXPECT_GE(text, 2u) << "page " << column.front().page << ": the column opens with "
                                << column.front().text;
        }
    }
    EXPECT_GT(carried, 50) << "too few paragraphs cross a column to show anything";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ChoicesKeptWithText,
    ::testing::Values(KeepCase{"A5", {}, 1, 419.5, 5},
                      KeepCase{"A4TwoColumns", {"--paper", "A4", "--columns", "2"}, 2, 595.3, 5},
                      // The generator's default game, as velmora_gen writes it.
                      KeepCase{"A5Seed1", {}, 1, 419.5, 1},
                      KeepCase{
                          "A4TwoColumnsSeed1", {"--paper", "A4", "--columns", "2"}, 2, 595.3, 1}),
    [](const auto& info) { return info.param.name; });

// The title page binds one-letter words to the next, as the text does (after two typed blanks
// and after quotation marks and brackets too), and leaves out the start screen's line for the
// keyboard (a book has no Enter).
struct TitleCase {
    std::string name, title; // the test's name; the game's name, UTF-8
};
std::ostream& operator<<(std::ostream& os, const TitleCase& c) {
    return os << c.name;
}

class PdfTitlePage : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PdfTitlePage, BindsOneLetterWordsAndLeavesOutTheKeyboardsLine) {
    TempFolder dir;
    const std::string& name = GetParam().title;
    std::string bytes = readAll(example("wyprawa.pgt"));
    const auto at = bytes.find("Nazwa=");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, bytes.find("\r\n", at) - at, "Nazwa=" + cp1250::fromUtf8(name).value());
    const auto game = (dir.path() / "wyprawa.pgt").string();
    writeAll(game, bytes);
    for (const auto& options : {std::vector<std::string>{}, {"--paper", "A4"}}) {
        std::string titlePage;
        int lines = 0;
        for (const auto& l : pdfLines(print(game, dir.path(), options), dir.path())) {
            if (l.page != 1)
                continue;
            titlePage += l.text + "\n";
            if (l.yMax - l.yMin < 20)
                continue; // the header and the logo: the author's art, kept as drawn
            EXPECT_FALSE(isOneLetter(lastWord(l.text))) << l.text;
            ++lines;
        }
        EXPECT_GT(lines, 2) << "the name in large type on several lines\n" << titlePage;
        EXPECT_NE(titlePage.find("Zapomnianych"), std::string::npos) << titlePage;
        EXPECT_EQ(titlePage.find("Enter"), std::string::npos) << titlePage;
        EXPECT_EQ(titlePage.find("Wybierz 1, 2 lub 3"), std::string::npos) << titlePage;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PdfTitlePage,
    ::testing::Values(
        TitleCase{"OneBlank", "Wyprawa w góry z przyjacielem o świcie i w deszczu, a potem u "
                              "celu w zamku z wieżą o północy i w ciszy"},
        TitleCase{"TwoBlanksAndMarks",
                  "Wyprawa w  góry z  przyjacielem o  świcie i  w  deszczu, a  potem u  celu "
                  "»w zamku« (z wieżą) o  północy i  w  ciszy"}),
    [](const auto& info) { return info.param.name; });

// Every "idź do N" of the book is a link whose area holds that text and which leads to the page
// and place of paragraph N's number; the start screen's choices link too; bookmarks lead to the
// front matter and every 50 paragraphs.
TEST(PdfLinks, EveryIdzDoLeadsToItsParagraphsNumber) {
    TempFolder dir;
    const auto game = generated(dir.path(), 60);
    const auto pdf = print(game, dir.path());
    const auto structure = pdfStructure(readAll(pdf));

    const auto text = pdfText(pdf, dir.path());
    int gos = 0;
    for (const auto& l : text.lines)
        for (std::size_t at = l.text.find("idź do"); at != std::string::npos;
             at = l.text.find("idź do", at + 1))
            ++gos;
    EXPECT_EQ(static_cast<int>(structure.links.size()), gos);
    ASSERT_GT(gos, 60 * 3);

    const std::regex go("^idź do (-?[0-9]+)\\.?$");
    int fromIntroduction = 0;
    for (const auto& link : structure.links) {
        const auto area = wordsIn(text, link.page, link.left, link.top, link.right, link.bottom);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(area, m, go)) << "page " << link.page << ": " << area;
        // The target's place: its number heading, at the top of what follows.
        const auto there =
            wordsIn(text, link.targetPage, 0, link.targetTop - 1, 420, link.targetTop + 22);
        EXPECT_EQ(there, m.str(1)) << "link on page " << link.page << " to " << m.str(1)
                                   << " leads to page " << link.targetPage << ": " << there;
        fromIntroduction += link.page == 2;
    }
    EXPECT_GE(fromIntroduction, 1) << "the start screen's choices link";

    std::vector<std::string> titles;
    for (const auto& [title, page] : structure.outline) {
        titles.push_back(title);
        EXPECT_GT(page, 0) << title;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Jak czytać tę książkę", "Karta postaci",
                                                "Paragrafy 1–50", "Paragrafy 51–60"}));
}

std::string pdfinfo(const std::string& pdf, const fs::path& dir) {
    const auto out = (dir / "info.txt").string();
    EXPECT_EQ(std::system(("pdfinfo -enc UTF-8 '" + pdf + "' > '" + out + "'").c_str()), 0);
    return readAll(out);
}

TEST(PdfMetadata, TitleAndAuthorAndALongNameWrappedWhole) {
    TempFolder dir;
    const std::string name = "Bardzo długa nazwa gry, która nie mieści się w jednym wierszu "
                             "strony tytułowej i ciągnie się dalej aż do samego końca opowieści";
    const auto game = (dir.path() / "dluga.pgt").string();
    std::string bytes = "[Glowne]\r\nNazwa=" + cp1250::fromUtf8(name).value();
    bytes += "\r\nAutor=Jan Kowalski\r\n[0]\r\nPierwsza=Start\r\nPierwszaNr=1\r\n"
             "[1]\r\nText=Koniec.\r\nPierwsza=Koniec\r\nPierwszaNr=-1\r\n";
    writeAll(game, bytes);
    const auto pdf = print(game, dir.path());
    const auto info = pdfinfo(pdf, dir.path());
    EXPECT_NE(info.find("Title:           " + name), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Jan Kowalski"), std::string::npos) << info;
    std::string titlePage;
    for (const auto& l : pdfLines(pdf, dir.path()))
        if (l.page == 1)
            titlePage += (titlePage.empty() ? "" : " ") + l.text;
    EXPECT_EQ(titlePage.find(name), 0u) << titlePage;
    EXPECT_NE(titlePage.find("Jan Kowalski"), std::string::npos) << titlePage;
}

// The left edge of the text on a page of paragraphs, in points.
std::map<int, double> leftEdges(const std::string& pdf, const fs::path& dir) {
    std::map<int, double> left;
    for (const auto& l : pdfLines(pdf, dir))
        if (l.page > 3 && l.text.find("Jeśli") == 0)
            left[l.page] = left.count(l.page) ? std::min(left[l.page], l.xMin) : l.xMin;
    return left;
}

TEST(PdfPages, DuplexMirrorsTheMarginsAndTheFontSizeTells) {
    TempFolder dir;
    const auto game = example("wyprawa.pgt");
    constexpr double mm = 72 / 25.4;
    // Choices are indented by one line's height: 12 pt text, about 14 pt.
    const auto single =
        leftEdges(print(game, dir.path(), {"--margins", "30,10,15,15"}), dir.path());
    ASSERT_GT(single.size(), 3u);
    for (const auto& [page, x] : single)
        EXPECT_NEAR(x, 30 * mm + 12, 6) << "page " << page;
    const auto duplex =
        leftEdges(print(game, dir.path(), {"--margins", "30,10,15,15", "--duplex"}), dir.path());
    ASSERT_GT(duplex.size(), 3u);
    for (const auto& [page, x] : duplex)
        EXPECT_NEAR(x, (page % 2 ? 30 : 10) * mm + 12, 6) << "page " << page;

    const auto pages = [&](const std::string& size) {
        const auto info = pdfinfo(print(game, dir.path(), {"--font-size", size}), dir.path());
        return std::stoi(info.substr(info.find("Pages:") + 6));
    };
    EXPECT_GT(pages("14"), pages("8"));
}

// Debian's epubcheck finds nothing to report in the e-books of both examples and of a
// 2,000-paragraph game.
class EpubCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(EpubCheck, FindsNoErrorAndNoWarning) {
    TempFolder dir;
    const auto game = GetParam() == "2000" ? generated(dir.path(), 2000) : example(GetParam());
    const auto epub = (dir.path() / "book.epub").string();
    const auto r = runTool({"print", game, "--format", "epub", "-o", epub}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto report = (dir.path() / "epubcheck.txt").string();
    // Debian's /usr/bin/epubcheck is the jar itself, run through binfmt_misc, which a container
    // may lack; the jar runs the same everywhere.
    const int status = std::system(
        ("java -jar /usr/share/java/epubcheck.jar '" + epub + "' > '" + report + "' 2>&1").c_str());
    const auto text = readAll(report);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("No errors or warnings detected"), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING"), std::string::npos) << text;
    // The same game gives the same bytes.
    const auto again = (dir.path() / "again.epub").string();
    ASSERT_EQ(runTool({"print", game, "-o", again}, dir.path()).status, 0);
    EXPECT_EQ(readAll(again), readAll(epub));
}

INSTANTIATE_TEST_SUITE_P(Cli, EpubCheck, ::testing::Values("wyprawa.pgt", "zamek.pgt", "2000"),
                         [](const auto& info) {
                             return info.param == "2000"
                                        ? std::string("Generated2000")
                                        : info.param.substr(0, info.param.find('.'));
                         });

TEST(RenumberCommand, TheSameSeedGivesTheSameBytes) {
    TempFolder dir;
    const auto game = generated(dir.path(), 300);
    std::vector<std::string> outputs;
    for (const auto* name : {"a.pgt", "b.pgt", "c.pgt"}) {
        const auto out = (dir.path() / name).string();
        const std::string seed = std::string(name) == "c.pgt" ? "8" : "7";
        const auto r =
            runTool({"renumber", game, "--shuffle", "--seed", seed, "-o", out}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        outputs.push_back(readAll(out));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], outputs[2]);
}

} // namespace
} // namespace velmora::test
