// The story map against hostile game text and large games: the SVG stays well-formed XML, huge
// texts are cut for drawing, too large a map is refused before Graphviz, and a layout in the
// helper program gives the same result as in this process and can be ended from another thread.
#include "StoryDot.h"
#include "StoryLayout.h"
#include "StoryMap.h"

#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include <exception>
#include <string>
#include <thread>

namespace velmora::story {
namespace {

using namespace std::string_literals;

// Parses the document as an XML parser does; empty when it is well-formed, else the error. The
// text of the document is appended to `text`.
std::string xmlError(const std::string& svg, std::string& text) {
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text().toString().toStdString();
    }
    if (!reader.hasError())
        return {};
    return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber());
}

// Game text that Graphviz would read as character references, markup and entities.
class SvgText : public ::testing::TestWithParam<const char*> {};

TEST_P(SvgText, GivesWellFormedSvgShowingTheTextAsWritten) {
    const std::string text = GetParam();
    const std::string game = "[Glowne]\r\nNazwa=" + text + "\r\n[0]\r\nPierwsza=" + text +
                             "\r\nPierwszaNr=1\r\n[1]\r\nText=" + text +
                             " koniec\r\nPierwsza=" + text + "\r\nPierwszaNr=-1\r\n[" + text +
                             "]\r\nText=" + text + "\r\n";
    const Drawing d = drawingOf(storyMapOf(game));
    std::string shown;
    const std::string svg = renderSvg(d, Engine::Dot);
    EXPECT_EQ(xmlError(svg, shown), "") << svg;
    EXPECT_NE(shown.find(text), std::string::npos) << "the label shows the text as written";
}

INSTANTIATE_TEST_SUITE_P(StoryLayout, SvgText,
                         ::testing::Values("&#xD800;", "&#0;", "&#99999999;", "&#x1F;", "&amp;",
                                           "&lt;b&gt;", "&nbsp;", "&", "a & b; c", "<b>x</b>",
                                           "]]>", "&#38;#0;"));

TEST(StoryLayout, HugeTextsAreCutForDrawing) {
    const std::string huge(100000, 'x');
    const std::string game = "[Glowne]\r\nNazwa=" + huge + "\r\n[0]\r\nPierwsza=" + huge +
                             "\r\nPierwszaNr=" + huge + "\r\n[" + huge + "]\r\nText=" + huge +
                             "\r\n";
    const Drawing d = drawingOf(storyMapOf(game));
    EXPECT_LT(d.title.size(), 100u);
    for (const Box& b : d.boxes) {
        EXPECT_LT(b.tooltip.size(), 2000u);
        for (const std::string& line : b.lines)
            EXPECT_LT(line.size(), 100u);
    }
    for (const Arrow& a : d.arrows)
        EXPECT_LT(a.tooltip.size(), 300u);
    EXPECT_LT(toDot(d).size(), 20000u);
}

Drawing chain(std::size_t paragraphs) {
    std::string game = "[0]\r\nPierwsza=dalej\r\nPierwszaNr=1\r\n";
    for (std::size_t i = 1; i <= paragraphs; ++i)
        game += "[" + std::to_string(i) +
                "]\r\nText=t\r\nPierwsza=dalej\r\nPierwszaNr=" + std::to_string(i + 1) + "\r\n";
    return drawingOf(storyMapOf(game));
}

TEST(StoryLayout, TooLargeAMapIsRefusedBeforeGraphviz) {
    const Drawing d = chain(kLayoutLimit);
    ASSERT_GT(d.boxes.size(), kLayoutLimit);
    EXPECT_THROW(layOut(d, Engine::Sfdp), LayoutTooLarge);
    EXPECT_THROW(renderSvg(d, Engine::Sfdp), LayoutTooLarge);
    LayoutCancel cancel;
    EXPECT_THROW(layOut(d, Engine::Sfdp, cancel), LayoutTooLarge);
}

TEST(StoryLayout, HelperGivesTheSameLayoutAndSvg) {
    ASSERT_EQ(::access(layoutHelper().c_str(), X_OK), 0) << "no helper " << layoutHelper();
    const Drawing d = chain(12);
    LayoutCancel cancel;
    const Layout here = layOut(d, Engine::Dot);
    const Layout there = layOut(d, Engine::Dot, cancel);
    ASSERT_EQ(there.boxes.size(), here.boxes.size());
    ASSERT_EQ(there.arrows.size(), here.arrows.size());
    EXPECT_EQ(there.width, here.width);
    EXPECT_EQ(there.height, here.height);
    for (std::size_t i = 0; i < here.boxes.size(); ++i) {
        EXPECT_EQ(there.boxes[i].centre.x, here.boxes[i].centre.x);
        EXPECT_EQ(there.boxes[i].centre.y, here.boxes[i].centre.y);
        EXPECT_EQ(there.boxes[i].width, here.boxes[i].width);
    }
    for (std::size_t i = 0; i < here.arrows.size(); ++i) {
        ASSERT_EQ(there.arrows[i].path.size(), here.arrows[i].path.size());
        EXPECT_EQ(there.arrows[i].tip.y, here.arrows[i].tip.y);
        EXPECT_EQ(there.arrows[i].label.x, here.arrows[i].label.x);
    }
    EXPECT_EQ(renderSvg(d, Engine::Dot, cancel), renderSvg(d, Engine::Dot));
    EXPECT_FALSE(cancel.cancelled());
}

TEST(StoryLayout, CancelledBeforeTheStartFailsAtOnce) {
    LayoutCancel cancel;
    cancel.cancel();
    cancel.cancel();
    EXPECT_TRUE(cancel.cancelled());
    EXPECT_THROW(layOut(chain(3), Engine::Dot, cancel), LayoutCancelled);
    EXPECT_THROW(renderSvg(chain(3), Engine::Dot, cancel), LayoutCancelled);
}

TEST(StoryLayout, HelperRefusesWrongArgumentsAndBadDot) {
    std::istringstream none("");
    std::ostringstream out, err;
    EXPECT_EQ(runLayoutHelper({"neato", "svg"}, none, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("velmora-layout: ", 0), 0u) << err.str();
    std::istringstream bad("digraph { a -> }");
    std::ostringstream answer;
    EXPECT_EQ(runLayoutHelper({"dot", "layout"}, bad, answer, err), 0);
    EXPECT_EQ(answer.str().rfind("1Graphviz", 0), 0u) << answer.str();
}

// --help is a person's question: the usage, from its first byte, and nothing else.
TEST(StoryLayout, HelperHelpIsTheUsageAlone) {
    std::istringstream none("");
    std::ostringstream out, err;
    EXPECT_EQ(runLayoutHelper({"--help"}, none, out, err), 0);
    EXPECT_EQ(out.str().rfind("Użycie: velmora-layout dot|sfdp layout|svg\n", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
}

// A layout of the largest map laid out takes Graphviz seconds; a cancel from another thread ends
// it with LayoutCancelled (whether it lands before the child starts or while it runs).
TEST(StoryLayout, CancelFromAnotherThreadEndsARunningLayout) {
    const Drawing d = chain(kLayoutLimit - 10);
    LayoutCancel cancel;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            layOut(d, Engine::Sfdp, cancel);
        } catch (...) {
            error = std::current_exception();
        }
    });
    cancel.cancel();
    worker.join();
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), LayoutCancelled);
    // Graphviz still works afterwards, here and in a child.
    LayoutCancel fresh;
    EXPECT_EQ(layOut(chain(2), Engine::Dot, fresh).boxes.size(), chain(2).boxes.size());
}

} // namespace
} // namespace velmora::story
