// Every whole-game command's output on fixed games, byte for byte against outputs recorded
// before: a change to how the commands read a game must leave what they print and write as it
// was. The games are both examples, a generated game and two with hostile content (case twins,
// duplicate keys, missing targets).
//
// The recorded outputs live in tests/data/golden/<game>/<case>.txt. To record them again (after a
// change meant to alter an output), run the test with VELMORA_RECORD_GOLDEN set to the source
// tree's tests/data/golden folder and review the difference before committing it.
#include "GameGenerator.h"
#include "RunTool.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct GameCase {
    std::string name;
    std::string source; // a file under the test data, or empty for the generated game
};

struct CommandCase {
    std::string name;
    std::vector<std::string> args; // "GAME" stands for the game, "OUT" for an output file
    std::string output;            // the file the command writes ("OUT"), if any
};

const std::vector<GameCase> kGames = {
    {"wyprawa", "../../examples/wyprawa.pgt"},
    {"zamek", "../../examples/zamek.pgt"},
    {"generated", ""},
    {"case_twin", "check/case_twin/game.pgt"},
    {"duplicate_key", "check/duplicate_key/game.pgt"},
};

const std::vector<CommandCase> kCommands = {
    {"check", {"check", "GAME"}, ""},
    {"check_json", {"check", "GAME", "--json"}, ""},
    {"stats", {"stats", "GAME"}, ""},
    {"stats_json", {"stats", "GAME", "--json"}, ""},
    {"graph", {"graph", "GAME"}, ""},
    {"graph_around", {"graph", "GAME", "--around", "1", "--depth", "1"}, ""},
    {"walk", {"walk", "GAME", "--runs", "20", "--seed", "3", "--json"}, ""},
    {"renumber", {"renumber", "GAME", "-o", "OUT"}, "OUT"},
    {"renumber_shuffle", {"renumber", "GAME", "--shuffle", "--seed", "5", "-o", "OUT"}, "OUT"},
    {"find", {"find", "GAME", "a"}, ""},
    {"find_word", {"find", "GAME", "SMOK", "--ignore-case", "--word"}, ""},
    {"replace_dry", {"replace", "GAME", "e", "EE", "--ignore-case", "--dry-run"}, ""},
    {"replace", {"replace", "GAME", "a", "ą", "--ignore-case"}, "GAME"},
    {"export_json", {"export", "GAME", "--format", "json", "-o", "OUT"}, "OUT"},
    {"export_twee", {"export", "GAME", "--format", "twee", "-o", "OUT"}, "OUT"},
    {"spell", {"spell", "GAME", "--no-suggestions"}, ""},
    {"sections", {"sections", "GAME"}, ""},
};

struct GoldenCase {
    GameCase game;
    CommandCase command;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.game.name << "_" << c.command.name;
}

std::vector<GoldenCase> allCases() {
    std::vector<GoldenCase> out;
    for (const auto& g : kGames)
        for (const auto& c : kCommands)
            out.push_back({g, c});
    return out;
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

class GoldenOutputs : public ::testing::TestWithParam<GoldenCase> {
protected:
    GoldenOutputs() {
        // No user word list of the machine's is read by spell.
        m_oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", (m_dir.path() / "data").c_str(), 1);
    }
    ~GoldenOutputs() override {
        if (m_oldData.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", m_oldData.c_str(), 1);
    }
    TempFolder m_dir{"golden"};
    TempFolder m_scratch{"golden-run"};
    std::string m_oldData;
};

TEST_P(GoldenOutputs, SameBytesAsRecorded) {
    const auto& [game, command] = GetParam();
    const fs::path gamePath = m_dir.path() / "game.pgt";
    if (game.source.empty())
        gen::writeGame(gamePath.string(), gen::Options{40, 17});
    else
        fs::copy_file(fs::path(VELMORA_TEST_DATA) / game.source, gamePath);
    const fs::path outPath = m_dir.path() / "out.txt";

    std::vector<std::string> args;
    for (const auto& a : command.args)
        args.push_back(a == "GAME" ? gamePath.string() : a == "OUT" ? outPath.string() : a);
    const auto r = runTool(args, m_scratch.path());

    std::string got = "status " + std::to_string(r.status) + "\n--- standard output\n" + r.out +
                      "\n--- standard error\n" + r.err + "\n";
    if (!command.output.empty()) {
        const fs::path written = command.output == "GAME" ? gamePath : outPath;
        got += "--- " + command.output + "\n" + readAll(written) + "\n";
    }
    got = replaced(got, m_dir.path().string(), "@");

    const fs::path recorded = fs::path(game.name) / (command.name + ".txt");
    if (const char* record = std::getenv("VELMORA_RECORD_GOLDEN")) {
        fs::create_directories(fs::path(record) / game.name);
        writeAll(fs::path(record) / recorded, got);
        GTEST_SKIP() << "recorded " << recorded;
    }
    const fs::path expected = fs::path(VELMORA_TEST_DATA) / "golden" / recorded;
    ASSERT_TRUE(fs::exists(expected)) << expected;
    const std::string want = readAll(expected);
    ASSERT_EQ(got.size(), want.size()) << recorded;
    EXPECT_TRUE(got == want) << recorded << ": first difference at byte "
                             << std::mismatch(got.begin(), got.end(), want.begin()).first -
                                    got.begin();
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenOutputs, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                             return info.param.game.name + "_" + info.param.command.name;
                         });

} // namespace
} // namespace velmora::test
