// The store, the checker's scan and Optimize read a file by one grammar: the same hostile lines
// give the same sections, the same values and the same empty entries through all three.
#include "GameScan.h"
#include "Optimize.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

struct HostileCase {
    const char* name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& os, const HostileCase& c) {
    return os << c.name;
}

class GrammarAgreement : public ::testing::TestWithParam<HostileCase> {};

TEST_P(GrammarAgreement, StoreScanAndOptimizeAgree) {
    const std::string& bytes = GetParam().bytes;
    const GameScan scan(bytes);

    std::vector<std::string> scanned;
    for (const auto& s : scan.sections())
        scanned.emplace_back(s.name);
    EXPECT_EQ(profile_text::sections(bytes), scanned);

    // Every entry the scan finds in a visible section is the value the store reads, and an entry
    // is empty for Optimize exactly when the store reads it empty.
    std::size_t emptyInSections = 0;
    for (const auto& s : scan.sections()) {
        for (const auto& e : s.entries()) {
            const bool first = GameScan::entry(s, e.key()) == &e;
            if (s.visible && first) {
                EXPECT_EQ(profile_text::readString(bytes, s.name, e.key()), e.value())
                    << s.name << "/" << e.key();
            }
            if (e.value().empty())
                ++emptyInSections;
        }
    }
    const auto lines = optimize::splitLines(bytes);
    std::size_t emptyAfterFirstHeader = 0;
    bool inSection = false;
    for (const auto line : lines) {
        inSection = inSection || headerName(line).has_value();
        if (inSection && optimize::isEmptyEntry(line))
            ++emptyAfterFirstHeader;
    }
    EXPECT_EQ(emptyAfterFirstHeader, emptyInSections);

    // After Optimize the store still finds every section and every non-empty value, and no
    // empty one.
    const auto optimized = optimize::optimizeText(bytes).bytes;
    EXPECT_EQ(profile_text::sections(optimized), scanned);
    for (const auto& s : scan.sections()) {
        if (!s.visible)
            continue;
        for (const auto& e : s.entries()) {
            if (GameScan::entry(s, e.key()) != &e)
                continue;
            const auto after = profile_text::readString(optimized, s.name, e.key());
            if (e.value().empty())
                EXPECT_EQ(GameScan(optimized).value(s.name, e.key()), after);
            else
                EXPECT_EQ(after, e.value()) << s.name << "/" << e.key();
        }
    }
}

const std::string kBom = "\xEF\xBB\xBF";

INSTANTIATE_TEST_SUITE_P(
    Lines, GrammarAgreement,
    ::testing::ValuesIn(std::vector<HostileCase>{
        {"bom_before_first_header", kBom + "[S]\r\nk=1\r\nleer=\r\n"},
        {"bom_before_an_entry", kBom + "k=\r\n[S]\r\nk=2\r\n"},
        {"bracket_without_close", "[a]\r\nk=1\r\n[broken\r\nk=2\r\n[broken=3\r\nz=\r\n"},
        {"text_after_close", "  [ a ] junk=1\r\nk=v\r\n\t[b]]\r\nk=\r\n"},
        {"empty_name", "[]\r\nk=1\r\n[ ]\r\nn=\r\n"},
        {"comments_and_odd_keys", "[a]\r\n ;c=1\r\n=v\r\n = \r\n k = v \r\n;x=\r\nplain\r\n"},
        {"value_ending_in_equals", "[a]\r\nk=v=\r\nn==\r\ne=\r\n"},
        {"polish_twins", "[\xB9"
                         "1]\r\nText=a\r\n[\xA5"
                         "1]\r\nText=b\r\n\xAF"
                         "=\r\n"},
        {"duplicate_keys", "[a]\r\nK=1\r\nk=\r\nk=3\r\n"},
        {"mixed_line_ends", "[a]\rk=1\n[b]\r\nk=\n\r[c]\rk=3"},
        {"no_final_line_end", "[a]\r\nk="},
        {"entries_before_any_header", "x=\r\ny=1\r\n[a]\r\nk=2\r\n"},
        {"blank_lines_and_tabs", "\r\n\t\r\n\t[ a\t]\t\r\n\tk\t=\t1\r\n\t\r\n"},
        {"only_a_bom", kBom},
        {"high_bytes", "[\x81\x83]\r\n\x88\x90=\x98\r\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
