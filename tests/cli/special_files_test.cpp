// Every command that reads a game file, handed a FIFO, a device, a folder or a file above the
// size limit: it says it cannot read the file and ends with status 1 at once, instead of
// waiting on the FIFO for ever or playing an empty game.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

struct SpecialCommandCase {
    std::string name;
    std::string kind;                // "fifo", "device", "folder" or "tooLarge"
    std::vector<std::string> before; // arguments before the file
    std::vector<std::string> after;  // arguments after it
};

std::ostream& operator<<(std::ostream& os, const SpecialCommandCase& c) {
    return os << c.name;
}

class SpecialFileCommand : public ::testing::TestWithParam<SpecialCommandCase> {};

TEST_P(SpecialFileCommand, CannotReadAtOnce) {
    TempFolder dir;
    const auto& c = GetParam();
    std::string file;
    if (c.kind == "fifo") {
        file = (dir.path() / "gra.pgt").string();
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    } else if (c.kind == "device") {
        file = "/dev/zero";
    } else if (c.kind == "tooLarge") {
        file = (dir.path() / "wielka.pgt").string();
        std::ofstream(file) << "[Glowne]\r\n";
        fs::resize_file(file, (256u << 20) + 1); // sparse: no disk is used
    } else {
        file = (dir.path() / "folder.pgt").string();
        fs::create_directory(file);
    }
    std::vector<std::string> args = c.before;
    args.push_back(file);
    args.insert(args.end(), c.after.begin(), c.after.end());
    const auto r = runTool(args, dir.path());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    if (c.kind == "folder") {
        EXPECT_TRUE(fs::is_directory(file));
    }
    if (c.kind == "tooLarge") {
        EXPECT_NE(r.err.find("większy niż 256 MiB"), std::string::npos) << r.err;
    }
}

std::vector<SpecialCommandCase> specialCases() {
    const std::vector<
        std::pair<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>>
        commands = {
            {"check", {{"check"}, {}}},
            {"graph", {{"graph"}, {}}},
            {"walk", {{"walk"}, {"--runs", "1"}}},
            {"stats", {{"stats"}, {}}},
            {"sections", {{"sections"}, {}}},
            {"get", {{"get"}, {"1", "Text"}}},
            {"erase", {{"erase"}, {"1"}}},
            {"export", {{"export"}, {}}},
            {"diff_text", {{"diff-text"}, {}}},
            {"play", {{"play"}, {"--script", "q"}}},
        };
    std::vector<SpecialCommandCase> out;
    for (const auto& kind : {"fifo", "device", "folder", "tooLarge"})
        for (const auto& [name, args] : commands)
            out.push_back({name + "_" + kind, kind, args.first, args.second});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cli, SpecialFileCommand, ::testing::ValuesIn(specialCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace velmora::test
