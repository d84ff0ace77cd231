// import, export, diff-text and merge, run as the tool; git with the README's lines.
#include "RunTool.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Paths into the examples folder and the test-data folder named at build time, returned as strings
// because runTool takes string arguments.
std::string example(const std::string& name) {
    return (fs::path(VELMORA_EXAMPLES) / name).string();
}
std::string data(const std::string& name) {
    return (fs::path(VELMORA_TEST_DATA) / name).string();
}

// Runs a shell command; its exit status (-1 when it did not exit).
int shell(const std::string& command) {
    // std::system gives -1 when no shell could be started, and WIFEXITED is false when the shell
    // was killed by a signal. Both end in -1, which cannot clash with an exit status of 0 to 255.
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
std::string quotedPath(const fs::path& p) {
    // Single quotes make sh take spaces and $ in a path literally; every path in this file's shell
    // commands goes through here.
    return "'" + p.string() + "'";
}

// Splits on '\n' and drops it. A last line without a newline is kept, and a final newline gives no
// empty element, so "a\nb\n" gives {"a", "b"}; a "\r" stays at the end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Every test of the fixture gets a fresh TempFolder as its member dir.
class ExchangeCommands : public testing::Test {
protected:
    // std::filesystem::copy_file with default options throws when the target exists, so a name can
    // be put only once per test.
    fs::path put(const std::string& name, const std::string& from) {
        const auto to = dir.path() / name;
        fs::copy_file(from, to);
        return to;
    }
    // Every command of the fixture runs with the scratch folder as its working folder and with
    // runTool's default locale.
    ToolResult run(const std::vector<std::string>& args) { return runTool(args, dir.path()); }
    TempFolder dir;
};

TEST_F(ExchangeCommands, ImportReportsWhatDoesNotFitAndNeverWritesOverAFile) {
    const auto twee = put("latarnia.twee", data("twee/every_link_form.twee"));
    // The import's default output, expected next to the twee under the same name with .pgt.
    const auto game = dir.path() / "latarnia.pgt";

    // Without --replace-unknown, a character that Windows-1250 cannot hold stops the import with
    // status 1. The message names the passage, the character and its code point, and no game is
    // written.
    auto r = run({"import", twee.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fragment „Morze”: znak „😀” (U+1F600)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(game));

    r = run({"import", twee.string(), "--replace-unknown"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto expected = lines(readAll(data("twee/every_link_form.report")));
    // After the report's lines, the import's last line names the written file and the count of
    // notes.
    expected.push_back("Zapisano " + game.string() + " (uwag: 19).");
    // Compared line by line, so whether the report file ends with a newline does not matter.
    EXPECT_EQ(lines(r.out), expected);
    const auto written = readAll(game);

    // The second import finds its output already present, so it ends with status 1 and "już
    // istnieje", and the first import's bytes are kept.
    r = run({"import", twee.string(), "--replace-unknown"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("już istnieje"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(game), written);
    // An -o naming the example game, which exists, is refused the same way, so the example is
    // never written.
    r = run({"import", twee.string(), "--replace-unknown", "-o", example("zamek.pgt")});
    EXPECT_EQ(r.status, 1);
}

// A story's passage without links is an ending: the import says so, and the game it writes
// passes the checker.
TEST_F(ExchangeCommands, AnImportedStoryWithAnEndingPassesTheCheck) {
    const auto twee = put("las.twee", data("twee/ending.twee"));
    const auto game = dir.path() / "las.pgt";
    auto r = run({"import", twee.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("fragment „Polana” (paragraf 2): nie ma odsyłaczy, więc kończy "
                         "opowieść: dodano wybór „Koniec” → -1 (koniec gry)"),
              std::string::npos)
        << r.out;
    r = run({"check", game.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(ExchangeCommands, ExportThenImportGivesTheSameGame) {
    // Both text forms of export, each on its own copy, because put throws on a name already used.
    for (const std::string format : {"twee", "json"}) {
        SCOPED_TRACE(format);
        const auto game = put("zamek-" + format + ".pgt", example("zamek.pgt"));
        const auto out = dir.path() / ("zamek." + format);
        auto r = run({"export", game.string(), "--format", format, "-o", out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto back = dir.path() / ("z-" + format + ".pgt");
        r = run({"import", out.string(), "-o", back.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        // The two games are compared through what diff-text prints for them, not through their
        // bytes.
        const auto original = run({"diff-text", game.string()}).out;
        EXPECT_EQ(run({"diff-text", back.string()}).out, original);
    }
}

struct ExportCase {
    std::string name;
    std::vector<std::string> args; // "GAME" is the game, "DIR/" a name in the scratch folder
    // 1 for refusals and for a missing game, 2 for an unknown format.
    int status;
    bool outputUnchanged; // the existing output keeps its bytes
};

std::ostream& operator<<(std::ostream& os, const ExportCase& c) {
    return os << c.name;
}

class ExportOutputs : public ExchangeCommands, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportOutputs, FollowTheOutputRule) {
    const auto game = put("gra.pgt", example("zamek.pgt"));
    // gra.twee is the file that a twee export of gra.pgt writes by default, as the
    // DefaultOutputExists case relies on.
    writeAll(dir.path() / "gra.twee", "stary eksport\n");
    writeAll(dir.path() / "notatki.txt", "notatki autora\n");
    put("inna.pgt", example("wyprawa.pgt"));
    // A game's bytes under a name without the .pgt extension, so refusing to write over it cannot
    // rest on the name.
    writeAll(dir.path() / "bez-rozszerzenia", readAll(example("wyprawa.pgt")));
    const auto before = readAll(example("wyprawa.pgt"));
    std::vector<std::string> args;
    // "GAME" becomes the game's path, and any argument beginning with "DIR/" becomes a path in the
    // scratch folder, with substr(4) dropping the prefix: "DIR/inna.pgt" becomes "<dir>/inna.pgt".
    for (const auto& a : GetParam().args)
        args.push_back(a == "GAME"               ? game.string()
                       : a.rfind("DIR/", 0) == 0 ? (dir.path() / a.substr(4)).string()
                                                 : a);
    const auto r = run(args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    // Whatever the outcome, the game, the other game, the extensionless copy and the notes keep
    // their bytes.
    EXPECT_EQ(readAll(game), readAll(example("zamek.pgt")));
    EXPECT_EQ(readAll(dir.path() / "inna.pgt"), before);
    EXPECT_EQ(readAll(dir.path() / "bez-rozszerzenia"), before);
    EXPECT_EQ(readAll(dir.path() / "notatki.txt"), "notatki autora\n");
    // Only the named export onto gra.twee may replace it; the default json export goes to a new
    // file and leaves it alone.
    EXPECT_EQ(readAll(dir.path() / "gra.twee") == "stary eksport\n", GetParam().outputUnchanged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportOutputs,
    testing::Values(
        ExportCase{"DefaultOutputExists", {"export", "GAME"}, 1, true},
        ExportCase{"NamedOutputOfTheSameKind", {"export", "GAME", "-o", "DIR/gra.twee"}, 0, false},
        ExportCase{"DefaultJsonIsNew", {"export", "GAME", "--format", "json"}, 0, true},
        ExportCase{"OntoTheGame", {"export", "GAME", "-o", "GAME"}, 1, true},
        ExportCase{"OntoAnotherGame", {"export", "GAME", "-o", "DIR/inna.pgt"}, 1, true},
        ExportCase{"OntoAGameWithoutItsExtension",
                   {"export", "GAME", "-o", "DIR/bez-rozszerzenia"},
                   1,
                   true},
        ExportCase{"OntoAFileOfAnotherKind", {"export", "GAME", "-o", "DIR/notatki.txt"}, 1, true},
        ExportCase{"UnknownFormat", {"export", "GAME", "--format", "xml"}, 2, true},
        ExportCase{"MissingGame", {"export", "DIR/brak.pgt"}, 1, true}),
    [](const auto& info) { return info.param.name; });

// The JSON form of every game validates against the schema in the repository, and a document
// that breaks the schema does not.
TEST_F(ExchangeCommands, JsonFollowsTheSchema) {
    // The schema lies under docs in the parent of the examples folder.
    const auto schema =
        fs::path(VELMORA_EXAMPLES).parent_path() / "docs" / "velmora-game.schema.json";
    // python3 first checks the schema against its own metaschema, so a broken schema also fails. A
    // failed check raises, which makes python exit with 1, and stderr is discarded.
    const auto validate = [&](const fs::path& document) {
        return shell("python3 -c 'import json,sys,jsonschema; "
                     "s=json.load(open(sys.argv[1])); "
                     "jsonschema.validators.validator_for(s).check_schema(s); "
                     "jsonschema.validate(json.load(open(sys.argv[2])), s)' " +
                     quotedPath(schema) + " " + quotedPath(document) + " 2>/dev/null");
    };
    // The two examples and a game from the exchange test data. No --format is given, yet each
    // output must validate as JSON.
    for (const auto& game :
         {example("zamek.pgt"), example("wyprawa.pgt"), data("exchange/tricky.pgt")}) {
        const auto out = dir.path() / (fs::path(game).stem().string() + ".json");
        const auto r = run({"export", game, "-o", out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(validate(out), 0) << game;
    }
    // The JSON escape gives Text a real line break, which the schema must reject; this shows that
    // the validator can fail at all.
    writeAll(
        dir.path() / "zla.json",
        R"({"format":"velmora-game","version":1,"sections":[{"name":"1","entries":{"Text":"a\nb"}}]})");
    EXPECT_EQ(validate(dir.path() / "zla.json"), 1);
}

TEST_F(ExchangeCommands, MergeExitsByConflictsAndWritesOurs) {
    // From the base, ours changes paragraph 1 and theirs changes paragraph 2.
    writeAll(dir.path() / "baza.pgt", "[1]\r\nText=A\r\n[2]\r\nText=B\r\n");
    writeAll(dir.path() / "nasza.pgt", "[1]\r\nText=A1\r\n[2]\r\nText=B\r\n");
    writeAll(dir.path() / "ich.pgt", "[1]\r\nText=A\r\n[2]\r\nText=B2\r\n");
    const auto base = (dir.path() / "baza.pgt").string();
    const auto ours = (dir.path() / "nasza.pgt").string();
    const auto theirs = (dir.path() / "ich.pgt").string();
    // An -o naming the base is refused with status 1, and the base keeps its bytes.
    auto r = run({"merge", base, ours, theirs, "-o", base});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readAll(base), "[1]\r\nText=A\r\n[2]\r\nText=B\r\n");
    // Without -o the result replaces ours: the two one-sided changes combine and the status is 0.
    r = run({"merge", base, ours, theirs});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(ours), "[1]\r\nText=A1\r\n[2]\r\nText=B2\r\n");
    // Now theirs changes paragraph 1 too, while ours holds A1 and B2 from the last merge. So [1]
    // conflicts, and [2] takes ours because theirs left it as in the base.
    writeAll(dir.path() / "ich.pgt", "[1]\r\nText=A2\r\n[2]\r\nText=B\r\n");
    r = run({"merge", base, ours, theirs, "-o", (dir.path() / "wynik.pgt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("konflikt: [1] Text"), std::string::npos) << r.err;
    // The conflicting entries sit between markers inside their section, with CRLF line ends,
    // labelled as our version and theirs.
    EXPECT_EQ(readAll(dir.path() / "wynik.pgt"),
              "[1]\r\n<<<<<<< nasza wersja\r\nText=A1\r\n=======\r\nText=A2\r\n>>>>>>> ich "
              "wersja\r\n[2]\r\nText=B2\r\n");
    // check rejects the markers; ":2:" points at the second line, where the first marker is.
    r = run({"check", (dir.path() / "wynik.pgt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(":2: error: nierozstrzygnięty konflikt scalania"), std::string::npos)
        << r.out;
    // merge given only two files is a usage error, status 2.
    EXPECT_EQ(run({"merge", base, ours}).status, 2);
}

// The README's .gitattributes and git config lines, as they stand there.
std::vector<std::string> readmeGitLines() {
    // Lines of the README at the parent of the examples folder that begin with "git config " or
    // "*.pgt ", kept in README order.
    std::vector<std::string> out;
    for (const auto& line : lines(readAll(fs::path(VELMORA_EXAMPLES).parent_path() / "README.md")))
        if (line.rfind("git config ", 0) == 0 || line.rfind("*.pgt ", 0) == 0)
            out.push_back(line);
    return out;
}

// Two authors on branches of one repository: edits to different paragraphs merge cleanly, edits
// to the same paragraph conflict with both texts kept, and diffs read as UTF-8.
TEST_F(ExchangeCommands, GitMergesGamesWithTheReadmeLines) {
    if (shell("git --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "git is not installed";
    const auto config = readmeGitLines();
    // The script below is built on exactly these four lines; any other count stops the test with
    // this message.
    ASSERT_EQ(config.size(), 4u) << "the README's git lines changed";
    const auto repo = dir.path() / "repo";
    fs::create_directories(repo);
    // set -e stops the script at the first failing command. HOME in the scratch folder and
    // GIT_CONFIG_NOSYSTEM=1 keep the user's and the system's git settings out. LANG=C.UTF-8 sets
    // the tool's terminal encoding, and VELMORA_BIN first on PATH makes each bare velmora run the
    // built tool. Name and email are set in the repository because the fresh HOME has none.
    std::string script = "set -e; cd " + quotedPath(repo) +
                         "; export HOME=" + quotedPath(dir.path()) +
                         " GIT_CONFIG_NOSYSTEM=1 LANG=C.UTF-8 PATH=" + quotedPath(VELMORA_BIN) +
                         ":$PATH; git init -q -b main .; "
                         "git config user.name Autor; git config user.email autor@example.org; ";
    // The "*.pgt" lines are appended to .gitattributes; the git config lines run as they stand.
    for (const auto& line : config)
        script +=
            line.rfind("*.pgt", 0) == 0 ? "echo '" + line + "' >> .gitattributes; " : line + "; ";
    // The example is committed on main, and three branches edit it: ania and celina change
    // paragraph 1, bartek changes paragraph 2. On ania the script saves bartek's commit as git
    // show prints it and merges bartek, which set -e requires to succeed; then it reads both texts
    // and checks the game. Merging celina must fail, or the script exits with 3; after it, the
    // conflicted file, git's status and a second check are saved. "|| true" keeps a check's status
    // from stopping the script.
    script +=
        "cp " + quotedPath(example("zamek.pgt")) +
        " gra.pgt; git add -A; git commit -qm poczatek; "
        "git checkout -qb ania; velmora set gra.pgt 1 Text 'Ania pisze pierwszy.'; "
        "git commit -qam ania; "
        "git checkout -q main; git checkout -qb bartek; "
        "velmora set gra.pgt 2 Text 'Bartek pisze drugi.'; git commit -qam bartek; "
        "git checkout -q main; git checkout -qb celina; "
        "velmora set gra.pgt 1 Text 'Celina też pisze pierwszy.'; git commit -qam celina; "
        "git checkout -q ania; git show bartek -- gra.pgt > ../show.txt; "
        "git merge -q --no-edit bartek > ../merge1.txt 2>&1; "
        "velmora get gra.pgt 1 Text > ../after1.txt; velmora get gra.pgt 2 Text >> ../after1.txt; "
        "velmora check gra.pgt > ../check1.txt || true; "
        "if git merge -q --no-edit celina > ../merge2.txt 2>&1; then exit 3; fi; "
        "cp gra.pgt ../merged2.pgt; git status --porcelain > ../status2.txt; "
        "velmora check gra.pgt > ../check2.txt || true";
    writeAll(dir.path() / "authors.sh", script + "\n");
    // Status 0 means every step went as planned; on failure the log and the second merge's output
    // are printed.
    ASSERT_EQ(shell("sh " + quotedPath(dir.path() / "authors.sh") + " > " +
                    quotedPath(dir.path() / "log.txt") + " 2>&1"),
              0)
        << readAll(dir.path() / "log.txt") << readAll(dir.path() / "merge2.txt");

    // textconv: the diff of Bartek's commit reads as UTF-8 text, one paragraph a block.
    const auto show = readAll(dir.path() / "show.txt");
    // Both sides of bartek's change appear as readable lines with Polish letters in UTF-8, "-" for
    // the old Text and "+" for the new.
    EXPECT_NE(show.find("-Text=Brama ustępuje. To koniec przygody."), std::string::npos) << show;
    EXPECT_NE(show.find("+Text=Bartek pisze drugi."), std::string::npos) << show;
    // Different paragraphs: merged without a conflict.
    EXPECT_EQ(readAll(dir.path() / "after1.txt"), "Ania pisze pierwszy.\nBartek pisze drugi.\n");
    // The check after the clean merge must not print the word "konflikt".
    EXPECT_EQ(readAll(dir.path() / "check1.txt").find("konflikt"), std::string::npos);
    // The same paragraph: a conflict that keeps both texts, which check recognises.
    const auto merged = readAll(dir.path() / "merged2.pgt");
    EXPECT_NE(merged.find("Text=Ania pisze pierwszy."), std::string::npos);
    // The file itself stays in Windows-1250, so Celina's text is searched for as those bytes, \xBF
    // where the script typed "ż".
    EXPECT_NE(merged.find("Text=Celina te\xBF pisze pierwszy."), std::string::npos);
    EXPECT_NE(merged.find("Text=Bartek pisze drugi."), std::string::npos);
    EXPECT_NE(merged.find("<<<<<<< nasza wersja"), std::string::npos);
    // "UU" is git's porcelain code for a path that both sides changed and that is left unmerged.
    EXPECT_NE(readAll(dir.path() / "status2.txt").find("UU gra.pgt"), std::string::npos);
    EXPECT_NE(readAll(dir.path() / "check2.txt").find("error: nierozstrzygnięty konflikt scalania"),
              std::string::npos);
}

} // namespace
} // namespace velmora::test
