// Names made into file names: each name stays one file in its folder, the same on every
// platform, and files named after a game take one base whoever writes them.
#include "Cp1250.h"
#include "FileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace fn = velmora::filenames;

namespace {

struct NameCase {
    const char* label;
    std::string name;     // Windows-1250
    std::string safe;     // safeName: Windows-1250
    std::string gameBase; // gameFileBase: the file system's UTF-8
};

class FileNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameRule, KeepsTheNameOneFileInItsFolder) {
    const NameCase& c = GetParam();
    EXPECT_EQ(fn::safeName(c.name), c.safe);
    EXPECT_EQ(fn::gameFileBase(c.name), c.gameBase);
}

const NameCase kNames[] = {
    {"plain", "Wyprawa", "Wyprawa", "Wyprawa"},
    {"blanks_stay", "Gra bez nazwy", "Gra bez nazwy", "Gra bez nazwy"},
    {"only_a_blank", " ", " ", " "},
    // An empty name is "_" where a file needs a name (a saved game); a game without a name
    // gives its files the name "Gra".
    {"empty", "", "_", "Gra"},
    {"one_dot", ".", "_", "_"},
    {"two_dots", "..", "_", "_"},
    {"only_dots", "...", "...", "..."},
    {"hidden", ".ukryta", ".ukryta", ".ukryta"},
    {"slash", "Wojna 1939/45", "Wojna 1939_45", "Wojna 1939_45"},
    {"only_a_slash", "/", "_", "_"},
    {"climbs_out", "../../etc/passwd", ".._.._etc_passwd", ".._.._etc_passwd"},
    {"backslash", "a\\b", "a_b", "a_b"},
    {"drive", "C:x", "C_x", "C_x"},
    {"question", "Co dalej?", "Co dalej_", "Co dalej_"},
    {"windows_reserved", "a*b|c<d>e\"f:g", "a_b_c_d_e_f_g", "a_b_c_d_e_f_g"},
    {"tab", "tab\there", "tab_here", "tab_here"},
    {"newline", "Za\nmek", "Za_mek", "Za_mek"},
    {"delete", "del\x7F", "del_", "del_"},
    {"polish_letters", "Zamek \xA3\xB9ki \xAF\xF3\xB3w", "Zamek \xA3\xB9ki \xAF\xF3\xB3w",
     "Zamek \xC5\x81\xC4\x85ki \xC5\xBB\xC3\xB3\xC5\x82w"},
    // The five bytes Windows-1250 leaves undefined (C1 controls once decoded); its defined
    // bytes around them stay.
    {"undefined_bytes",
     "a\x81"
     "b\x83"
     "c\x88"
     "d\x90"
     "e\x98"
     "f",
     "a_b_c_d_e_f", "a_b_c_d_e_f"},
    {"defined_high_bytes", "\x80\x82\x84\x8A\x99\x9F", "\x80\x82\x84\x8A\x99\x9F",
     "\xE2\x82\xAC\xE2\x80\x9A\xE2\x80\x9E\xC5\xA0\xE2\x84\xA2\xC5\xBA"},
};

INSTANTIATE_TEST_SUITE_P(FileNames, FileNameRule, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

// A name longer than a file system takes is cut at a character boundary, so a two-byte letter
// is never split, and what is left keeps room for an extension and a writer's temporary suffix.
struct LongCase {
    const char* label;
    std::string name; // Windows-1250
    std::size_t bytes;
};

class LongName : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongName, IsCutWholeCharactersFirst) {
    const std::string base = fn::gameFileBase(GetParam().name);
    EXPECT_EQ(base.size(), GetParam().bytes);
    // What is left is the start of the whole name, cut between two characters.
    const std::string whole = velmora::cp1250::toUtf8(fn::safeName(GetParam().name));
    EXPECT_EQ(base, whole.substr(0, base.size()));
    if (base.size() < whole.size()) {
        EXPECT_NE(static_cast<unsigned char>(whole[base.size()]) & 0xC0, 0x80)
            << "a letter was split";
    }
    EXPECT_LE(base.size() + std::string(".pgt.velmora-123456789").size(), 255u);
}

INSTANTIATE_TEST_SUITE_P(
    FileNames, LongName,
    ::testing::Values(LongCase{"ascii", std::string(300, 'a'), fn::kMaxNameBytes},
                      LongCase{"exactly_the_limit", std::string(fn::kMaxNameBytes, 'a'),
                               fn::kMaxNameBytes},
                      // 200 bytes of "ż" are 100 letters; one "a" before shifts the cut into
                      // the middle of a letter, which then goes whole.
                      LongCase{"two_byte_letters", std::string(150, '\xBF'), 200},
                      LongCase{"cut_inside_a_letter", "a" + std::string(150, '\xBF'), 199}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
