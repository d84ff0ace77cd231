// Speed of the profile store and the player's engine on a large game, beside the floor (reading
// the file's bytes once; one atomic rewrite) and a peer (SimpleIni), all on the same file in the
// same run. bench/report.py turns the results into ratios; see bench/README.md.
//
// The game is generated at start (velmora_gen's layout, 10,000 paragraphs by default) unless
// VELMORA_BENCH_GAME names one; VELMORA_BENCH_PARAGRAPHS changes the count.
#include "Engine.h"
#include "GameFormat.h"
#include "GameGenerator.h"
#include "Memory.h"
#include "ProfileStore.h"

#define SI_NO_CONVERSION  // bytes as they are, like the store
#define SI_IMPLEMENTATION // the header holds the templates; Debian patched them out by default
#include <SimpleIni.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Settings that main fills before any benchmark runs and that all benchmarks read. The folder
// holds every copy and is removed by main at the end.
struct Setup {
    std::string folder;
    std::string game; // never written: the reads run on it
    // The upper bound of the names paragraphName draws. main takes it from
    // VELMORA_BENCH_PARAGRAPHS and passes it to the generator, so with VELMORA_BENCH_GAME it has
    // to be set to that game's count as well.
    int paragraphs = 10000;
};
Setup g_setup;

// Each benchmark that writes or touches a file works on its own copy, so g_setup.game stays as
// generated. overwrite_existing is needed because the library calls a benchmark function several
// times while it settles the iteration count, and each call copies again.
std::string copyOfGame(const std::string& name) {
    const std::string path = g_setup.folder + "/" + name;
    fs::copy_file(g_setup.game, path, fs::copy_options::overwrite_existing);
    return path;
}

// Makes the next read see a changed file (a new modification time), as after an editor's save.
void touch(const std::string& path) {
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

// Generated paragraphs are sections named 1 to paragraphs, so a draw in that range names an
// existing one. With the default 10,000, the name runs from "1" to "10000".
std::string paragraphName(gen::Random& random) {
    return std::to_string(random.between(1, g_setup.paragraphs));
}

// The 27 entries of Save, as the editor's fields hold them.
std::vector<ProfileEntry> saveEntries(const ProfileStore& store, int round) {
    using namespace game;
    std::vector<ProfileEntry> e;
    for (const char* key : {kKeyAuthor, kKeyName, kKeyPage, kKeyMail})
        e.push_back({kSectionMain, key, store.ReadString(kSectionMain, key, "")});
    for (const char* key : kKeyHeaderLines)
        e.push_back({kSectionMain, key, store.ReadString(kSectionMain, key, "")});
    e.push_back({kSectionMain, kKeyHeaderShown, "1"});
    for (int n = 1; n <= kLogoLines; ++n)
        e.push_back({kSectionStart, logoKey(n), store.ReadString(kSectionStart, logoKey(n), "")});
    for (const char* key : kKeyChoiceLabels)
        e.push_back({kSectionStart, key, store.ReadString(kSectionStart, key, "")});
    for (const char* key : kKeyChoiceTargets)
        e.push_back({kSectionStart, key, store.ReadString(kSectionStart, key, "")});
    // The minute is 10 plus round modulo 50, so consecutive Saves write different dates: round 1
    // gives minute 11, round 49 gives 59, and round 50 wraps to 10.
    e.push_back(
        {kSectionMain, kKeyDate, "2026-12-12 22:" + std::to_string(10 + round % 50) + ":00"});
    return e;
}

// The twelve entries of Save paragraph for paragraph `p`.
std::vector<ProfileEntry> paragraphEntries(gen::Random& random, const std::string& p) {
    using namespace game;
    std::vector<ProfileEntry> e;
    // New text is generated on each call, so each write changes the paragraph's text instead of
    // repeating the stored value.
    e.push_back({p, kKeyText, gen::polishText(random, 400)});
    e.push_back({p, kKeyAdd, ""});
    e.push_back({p, kKeyRemove1, ""});
    e.push_back({p, kKeyRemove2, ""});
    for (const char* key : kKeyChoiceLabels)
        e.push_back({p, key, "Idz dalej"});
    // Targets are drawn as paragraph names too, so they point at paragraphs of the game.
    for (const char* key : kKeyChoiceTargets)
        e.push_back({p, key, paragraphName(random)});
    return e;
}

// The editor's Open: entries 1 to 26 of the title block and the start screen, then the section
// list for the nine lists.
std::size_t editorOpen(const ProfileStore& store) {
    using namespace game;
    // The sum of the lengths read, plus the flag and the section count. It is returned only so the
    // compiler cannot drop the reads; its value means nothing.
    std::size_t n = 0;
    for (const char* key : {kKeyAuthor, kKeyName, kKeyPage, kKeyMail})
        n += store.ReadString(kSectionMain, key, "").size();
    for (const char* key : kKeyHeaderLines)
        n += store.ReadString(kSectionMain, key, "").size();
    n += store.ReadBool(kSectionMain, kKeyHeaderShown, true);
    for (int i = 1; i <= kLogoLines; ++i)
        n += store.ReadString(kSectionStart, logoKey(i), "").size();
    for (const char* key : kKeyChoiceLabels)
        n += store.ReadString(kSectionStart, key, "").size();
    for (const char* key : kKeyChoiceTargets)
        n += store.ReadString(kSectionStart, key, "").size();
    n += store.ReadSections().size();
    return n;
}

// ---- the floor -----------------------------------------------------------------------------

void Floor_ReadFile(benchmark::State& state) {
    // Declared outside the loop so that the last read's size gives the bytes counted below, and so
    // later iterations reuse its capacity.
    std::string bytes;
    for (auto _ : state) {
        const int fd = ::open(g_setup.game.c_str(), O_RDONLY);
        struct stat st {};
        ::fstat(fd, &st);
        // Sized from fstat so the loop fills it exactly. read can return fewer bytes than asked,
        // hence the loop; a return of 0 or -1 ends it.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const auto n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Reports throughput; for example, a 7,000,000-byte file read 100 times counts 700,000,000
    // bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// Writes the whole file to a temporary beside it, syncs it with fsync, then renames it over the
// original. rename replaces the name in one step, so a reader sees either the old file or the
// whole new one.
void Floor_AtomicRewrite(benchmark::State& state) {
    const std::string path = copyOfGame("floor.pgt");
    const std::string temp = path + ".tmp";
    // The bytes are read once, before the loop, so only writing, syncing and renaming are timed.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.c_str(), path.c_str());
    }
}

// ---- the store -------------------------------------------------------------------------------

void Store_ReadSections(benchmark::State& state) {
    const std::string path = copyOfGame("sections.pgt");
    ProfileStore store(path);
    // With Arg 0, reads hit a file the store has already seen. With Arg 1, the file gets a new
    // modification time before each read, so every timed read follows a change on disk.
    const bool changed = state.range(0) != 0;
    for (auto _ : state) {
        if (changed) {
            // The touch is paused, so only the store's own work after the change is timed.
            state.PauseTiming();
            touch(path);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(store.ReadSections());
    }
}

void Store_ReadString(benchmark::State& state) {
    const std::string path = copyOfGame("read.pgt");
    ProfileStore store(path);
    // Seed 3, as in SimpleIni_LoadGet, so both ask for the same paragraphs in the same order;
    // likewise, seed 4 below matches SimpleIni_LoadSetSave.
    gen::Random random(3);
    const bool changed = state.range(0) != 0;
    for (auto _ : state) {
        const auto p = paragraphName(random);
        if (changed) {
            state.PauseTiming();
            touch(path);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(store.ReadString(p, game::kKeyText, ""));
    }
}

void Store_WriteString(benchmark::State& state) {
    const std::string path = copyOfGame("write.pgt");
    ProfileStore store(path);
    gen::Random random(4);
    for (auto _ : state)
        store.WriteString(paragraphName(random), game::kKeyText, "Nowy tekst paragrafu.");
}

void Player_LadujParagraf(benchmark::State& state) {
    const std::string path = copyOfGame("player.pgt");
    ProfileStore store(path);
    Engine engine(store);
    // The title block is read once, before the loop, so the loop times only paragraph loads.
    engine.readTitleBlock();
    gen::Random random(5);
    const bool changed = state.range(0) != 0;
    for (auto _ : state) {
        const auto p = static_cast<std::int32_t>(random.between(1, g_setup.paragraphs));
        if (changed) {
            state.PauseTiming();
            touch(path);
            state.ResumeTiming();
        }
        // Cleared before each load, so the inventory left by earlier loads does not carry into the
        // next one.
        engine.Inventory.clear();
        engine.LadujParagraf(p);
        benchmark::DoNotOptimize(engine.screen().displayLines().data());
    }
}

void Editor_Open(benchmark::State& state) {
    const std::string path = copyOfGame("open.pgt");
    for (auto _ : state) {
        state.PauseTiming();
        touch(path); // Open of a file this process has not read yet
        state.ResumeTiming();
        // A new store is built and opened inside the timed part on every iteration, after the
        // touch, so each Open starts from a fresh object and a changed file.
        ProfileStore store;
        store.Create(path);
        benchmark::DoNotOptimize(editorOpen(store));
    }
}

void Editor_Save(benchmark::State& state) {
    const std::string path = copyOfGame("save.pgt");
    ProfileStore store(path);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The entries are built with the clock paused because they read the store themselves; only
        // WriteEntries is timed. round starts at 1.
        auto entries = saveEntries(store, ++round);
        state.ResumeTiming();
        store.WriteEntries(entries);
    }
}

void Editor_SaveParagraph(benchmark::State& state) {
    const std::string path = copyOfGame("saveparagraph.pgt");
    ProfileStore store(path);
    gen::Random random(6);
    for (auto _ : state) {
        state.PauseTiming();
        // Drawing the name and generating 400 characters of text are paused as well.
        auto entries = paragraphEntries(random, paragraphName(random));
        state.ResumeTiming();
        store.WriteEntries(entries);
    }
}

// ---- the peer: SimpleIni ---------------------------------------------------------------------

void SimpleIni_LoadGet(benchmark::State& state) {
    gen::Random random(3);
    for (auto _ : state) {
        // A new object each iteration, so each get includes a full load and parse of the file.
        CSimpleIniA ini(false, false, false);
        ini.LoadFile(g_setup.game.c_str());
        benchmark::DoNotOptimize(ini.GetValue(paragraphName(random).c_str(), game::kKeyText, ""));
    }
}

void SimpleIni_LoadSetSave(benchmark::State& state) {
    const std::string path = copyOfGame("simpleini.pgt");
    gen::Random random(4);
    for (auto _ : state) {
        CSimpleIniA ini(false, false, false);
        ini.LoadFile(path.c_str());
        ini.SetValue(paragraphName(random).c_str(), game::kKeyText, "Nowy tekst paragrafu.");
        // false writes no UTF-8 signature, so no extra bytes are put before the first section.
        ini.SaveFile(path.c_str(), false);
    }
}

} // namespace

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    // mkdtemp replaces the six X's in place, so on success pattern holds the new folder's path.
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    g_setup.folder = pattern;
    if (const char* n = std::getenv("VELMORA_BENCH_PARAGRAPHS"))
        g_setup.paragraphs = std::atoi(n);
    if (const char* game = std::getenv("VELMORA_BENCH_GAME")) {
        g_setup.game = game;
    } else {
        g_setup.game = g_setup.folder + "/game.pgt";
        // Generated once, before registration, so its cost falls in no benchmark.
        gen::writeGame(g_setup.game, {g_setup.paragraphs, 1});
    }
    // Custom context is printed with the results, recording the file's size and its paragraph
    // count.
    benchmark::AddCustomContext("game_bytes", std::to_string(fs::file_size(g_setup.game)));
    benchmark::AddCustomContext("paragraphs", std::to_string(g_setup.paragraphs));

    const auto ms = benchmark::kMillisecond;
    const auto us = benchmark::kMicrosecond;
    // Real time rather than CPU time, because file work such as fsync waits on the disk without
    // using the CPU.
    benchmark::RegisterBenchmark("Floor/ReadFile", Floor_ReadFile)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Floor/AtomicRewrite", Floor_AtomicRewrite)
        ->Unit(ms)
        ->UseRealTime();
    // With ArgName and Args 0 and 1, each of the three read benchmarks is registered twice,
    // reported as changed:0 and changed:1.
    benchmark::RegisterBenchmark("Store/ReadSections", Store_ReadSections)
        ->ArgName("changed")
        ->Arg(0)
        ->Arg(1)
        ->Unit(us)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Store/ReadString", Store_ReadString)
        ->ArgName("changed")
        ->Arg(0)
        ->Arg(1)
        ->Unit(us)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Store/WriteString", Store_WriteString)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Player/LadujParagraf", Player_LadujParagraf)
        ->ArgName("changed")
        ->Arg(0)
        ->Arg(1)
        ->Unit(us)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Editor/Open", Editor_Open)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/Save", Editor_Save)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/SaveParagraph", Editor_SaveParagraph)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SimpleIni/LoadGet", SimpleIni_LoadGet)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("SimpleIni/LoadSetSave", SimpleIni_LoadSetSave)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The error_code overload turns a failed removal into a silent one instead of a throw at exit.
    std::error_code ignored;
    fs::remove_all(g_setup.folder, ignored);
    return 0;
}
