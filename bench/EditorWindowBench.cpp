// The editor's Open, Save and Save paragraph through its real window on the offscreen platform,
// on the same large game as velmora_bench: the handlers as a click runs them, with the fields,
// the nine lists and the status bar. The saves run off the UI thread; each is timed until the
// file holds it and the window has shown so. The file dialog is answered by a stand-in that returns
// the game's path.
#include "EditorDialogs.h"
#include "GameGenerator.h"
#include "Memory.h"
#include "TGlowna.h"

#include <QApplication>
#include <QComboBox>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>

using velmora::editor::TGlowna;

namespace fs = std::filesystem;

namespace {

// The path of the game inside the temporary folder, set by main before any benchmark runs; each
// benchmark works on its own copy of it, so one benchmark's saves never change another's input.
std::string g_game;

// Every dialog is answered without showing a window. Both game-file dialogs return `path`, the
// other pickers return an empty string or nullopt, confirm and startDetached return false, and
// askSave answers No. An error box is printed to stderr, so a handler that fails still shows in
// the output.
class AnsweringDialogs : public EditorDialogs {
public:
    QString path;
    QString saveGameFile(QWidget*) override { return path; }
    QString openGameFile(QWidget*) override { return path; }
    QString saveMapFile(QWidget*, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&,
                     const QString&) override {
        return {};
    }
    QString openFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString newGameFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> getText(QWidget*, const QString&, const QString&, int) override {
        return std::nullopt;
    }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    SaveAnswer askSave(QWidget*, const QString&, const QString&) override { return SaveAnswer::No; }
    void information(QWidget*, const QString&, const QString&) override {}
    void error(QWidget*, const QString&, const QString& text) override {
        std::cerr << "error box: " << text.toStdString() << '\n';
    }
    int execDialog(QDialog*) override { return 0; }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    void openUrl(const QUrl&) override {}
};

// Copies the shared game into the same folder under `name`, replacing a copy left by an earlier
// benchmark or run, and returns the copy's path.
std::string copyOfGame(const std::string& name) {
    const std::string path = fs::path(g_game).parent_path() / name;
    fs::copy_file(g_game, path, fs::copy_options::overwrite_existing);
    return path;
}

void EditorWindow_Open(benchmark::State& state) {
    AnsweringDialogs dialogs;
    dialogs.path = QString::fromStdString(copyOfGame("window-open.pgt"));
    TGlowna window(dialogs, QCoreApplication::applicationFilePath());
    window.show();
    for (auto _ : state) {
        // The time stamp is set to now outside the timed part, so each OtworzClick meets a file
        // touched since the last open rather than an unchanged one.
        state.PauseTiming();
        ::utimensat(AT_FDCWD, dialogs.path.toLocal8Bit().constData(), nullptr, 0);
        state.ResumeTiming();
        window.OtworzClick();
        // Handles the events posted by OtworzClick inside the timed part, so their cost counts as
        // part of the open.
        QCoreApplication::processEvents();
    }
    // Reports how many paragraph numbers the last open loaded, to show the size of the game that
    // was timed.
    state.counters["paragraphs"] = window.paragraphNumbers().size();
}

void EditorWindow_Save(benchmark::State& state) {
    AnsweringDialogs dialogs;
    dialogs.path = QString::fromStdString(copyOfGame("window-save.pgt"));
    TGlowna window(dialogs, QCoreApplication::applicationFilePath());
    // Every save gets this fixed stamp, whatever the time of the run.
    window.setStampSource([] { return QStringLiteral("2026-12-12 22:30:00"); });
    // The game is opened once before timing, so each iteration saves the same loaded game.
    window.OtworzClick();
    for (auto _ : state) {
        window.ZapiszClick();
        // The save runs off the UI thread, so without this wait the timing would cover only the
        // start of the save.
        window.waitForSaves();
        QCoreApplication::processEvents();
    }
}

void EditorWindow_SaveParagraph(benchmark::State& state) {
    AnsweringDialogs dialogs;
    dialogs.path = QString::fromStdString(copyOfGame("window-paragraph.pgt"));
    TGlowna window(dialogs, QCoreApplication::applicationFilePath());
    window.OtworzClick();
    // The fixed seed gives every run the same sequence of paragraph numbers, each from 1 to 10000.
    velmora::gen::Random random(8);
    for (auto _ : state) {
        state.PauseTiming();
        // Choosing the paragraph is left untimed, so only Zapisz2Click and the wait for its save
        // are measured.
        window.selectParagraph(QString::number(random.between(1, 10000)));
        state.ResumeTiming();
        window.Zapisz2Click();
        window.waitForSaves();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    // The offscreen platform is used unless the environment already names one, so the window needs
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication removes the Qt options it knows from argc and argv first, so the benchmark
    // library sees only what is left.
    benchmark::Initialize(&argc, argv);
    char pattern[] = "/tmp/velmora-window-bench-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    // Either branch leaves the game at the same path, so the benchmarks never write to a file
    // given by the environment.
    if (const char* game = std::getenv("VELMORA_BENCH_GAME")) {
        g_game = std::string(pattern) + "/game.pgt";
        fs::copy_file(game, g_game);
    } else {
        g_game = std::string(pattern) + "/game.pgt";
        velmora::gen::writeGame(g_game, {10000, 1});
    }
    const auto ms = benchmark::kMillisecond;
    // Real time is measured, not CPU time, because the saves run on another thread and this thread
    // mostly waits.
    benchmark::RegisterBenchmark("EditorWindow/Open", EditorWindow_Open)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("EditorWindow/Save", EditorWindow_Save)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("EditorWindow/SaveParagraph", EditorWindow_SaveParagraph)
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The error_code overload is used so that a failed cleanup is ignored rather than thrown.
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return 0;
}
