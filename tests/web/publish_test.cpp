// The page that publish writes, read back as bytes: the game inside, the parts filled in once,
// nothing that could end a script element early, and the write's errors.
#include "ProfileStore.h"
#include "Publish.h"
#include "WebAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// The base64 text between the game's script element tags, decoded.
std::string gameIn(const std::string& page) {
    const std::string open = "<script id=\"velmora-game\" type=\"application/octet-stream\">";
    const auto from = page.find(open);
    EXPECT_NE(from, std::string::npos);
    const auto to = page.find("</script>", from);
    const std::string text = page.substr(from + open.size(), to - from - open.size());
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const auto d = digits.find(c);
        if (d == std::string::npos)
            continue; // line breaks and padding
        bits = (bits << 6) | static_cast<unsigned>(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

struct GameCase {
    std::string name;
    std::string bytes;
};
std::ostream& operator<<(std::ostream& os, const GameCase& c) {
    return os << c.name;
}

class PageGame : public testing::TestWithParam<GameCase> {};

TEST_P(PageGame, HoldsTheGameByteForByteAndNoPlaceholder) {
    const std::string page = web::pageFor(GetParam().bytes);
    EXPECT_EQ(gameIn(page), GetParam().bytes);
    for (const char* placeholder : {"@VELMORA_GAME@", "@VELMORA_PAGE_SCRIPT@"})
        EXPECT_EQ(page.find(placeholder), std::string::npos) << placeholder;
    // Exactly the three script elements of the template: the game, the engine and the page's.
    std::size_t scripts = 0;
    for (std::size_t at = 0; (at = page.find("<script", at)) != std::string::npos; ++at)
        ++scripts;
    EXPECT_EQ(scripts, 3u);
}

std::string allBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i)
        s += static_cast<char>(i);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Games, PageGame,
    testing::Values(GameCase{"empty", ""}, GameCase{"one_byte", "["}, GameCase{"two_bytes", "[0"},
                    GameCase{"every_byte", allBytes()},
                    GameCase{"markup", "[Glowne]\r\nNazwa=</script><script>alert(1)</script>\r\n"
                                       "@VELMORA_ENGINE@ @VELMORA_GAME@\r\n"}),
    [](const auto& info) { return info.param.name; });

TEST(Page, EnginePartsAreInOnceAndEndNoScriptEarly) {
    const std::string page = web::pageFor("[0]\r\nPierwsza=x\r\n");
    EXPECT_NE(page.find("<html lang=\"pl\">"), std::string::npos);
    EXPECT_NE(page.find("VelmoraEngine"), std::string::npos);
    EXPECT_EQ(page.find("@VELMORA_ENGINE@"), std::string::npos);
    // Every "</script" in the page closes one of the template's three elements.
    std::size_t closes = 0;
    for (std::size_t at = 0; (at = page.find("</script", at)) != std::string::npos; ++at)
        ++closes;
    EXPECT_EQ(closes, 3u);
    EXPECT_FALSE(web::assets::engine().empty());
}

class PublishFiles : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("velmora_publish_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_F(PublishFiles, WritesThePageOfTheGame) {
    const auto game = (m_dir / "gra.pgt").string();
    writeFileAtomic(game, "[Glowne]\r\nNazwa=Gra\r\n");
    const auto out = (m_dir / "gra.html").string();
    web::publish(game, out);
    EXPECT_EQ(readFileBytes(out), web::pageFor("[Glowne]\r\nNazwa=Gra\r\n"));
}

// A paragraph whose text reaches the choice rows is said when the page is written (the grid of
// a wide screen covers its end); a game without one publishes without a word.
TEST_F(PublishFiles, WarnsOfAParagraphLongerThanTheTextRows) {
    const auto out = (m_dir / "mgla.html").string();
    const auto warnings = web::publish(std::string(VELMORA_TEST_DATA) + "/web/long_text.pgt", out);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, 15);
    EXPECT_EQ(warnings[0].message.rfind("treść paragrafu 1 zajmuje 14 wierszy ekranu", 0), 0u)
        << warnings[0].message;
    EXPECT_TRUE(fs::exists(out));
    EXPECT_EQ(
        web::publish(std::string(VELMORA_EXAMPLES) + "/zamek.pgt", (m_dir / "zamek.html").string()),
        std::vector<web::PublishWarning>{});
}

TEST_F(PublishFiles, MissingGameFailsAndWritesNothing) {
    const auto out = (m_dir / "gra.html").string();
    EXPECT_THROW(web::publish((m_dir / "brak.pgt").string(), out), velmora::ReadError);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(PublishFiles, UnwritableFolderFailsAndLeavesTheOldPage) {
    const auto game = (m_dir / "gra.pgt").string();
    writeFileAtomic(game, "[0]\r\n");
    const auto out = (m_dir / "gra.html").string();
    writeFileAtomic(out, "old");
    fs::permissions(m_dir,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(out, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(web::publish(game, out), WriteError);
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readFileBytes(out), std::string("old"));
}

struct NameCase {
    std::string game;
    std::string file;
};
std::ostream& operator<<(std::ostream& os, const NameCase& c) {
    return os << c.game;
}
class PageName : public testing::TestWithParam<NameCase> {};
TEST_P(PageName, IsASafeFileName) {
    EXPECT_EQ(web::pageFileName(GetParam().game), GetParam().file);
}
INSTANTIATE_TEST_SUITE_P(
    Names, PageName,
    testing::Values(NameCase{"Wyprawa", "Wyprawa.html"}, NameCase{"", "Gra.html"},
                    NameCase{"../x", ".._x.html"}, NameCase{"a/b", "a_b.html"},
                    NameCase{"Co dalej?", "Co dalej_.html"}, NameCase{"..", "_.html"},
                    NameCase{"\xA3\xF3\x64\x9F", "\xC5\x81\xC3\xB3\x64\xC5\xBA.html"}));

} // namespace
