// How long the editor's window stops answering for each action of the author on a large game:
// the real window with its fourth tab (the checker and the map) on the offscreen platform, driven
// by real mouse and key events. Every action runs several times; for each run the program takes
// the longest the UI thread spent on one event (or on the bench's own call that started the
// action) from the start of the action until the window settled (no save pending, the checker
// and the map done), and the time until it settled.
//
// Usage: velmora_editor_response [RUNS [ACTION]] (ACTION: only the actions whose name starts
// with it); the game is $VELMORA_BENCH_GAME, else a generated one of
// $VELMORA_BENCH_PARAGRAPHS (default 10000) paragraphs. Prints one JSON object per action.
#include "CheckPage.h"
#include "EditorDialogs.h"
#include "GameGenerator.h"
#include "MapPage.h"
#include "Memory.h"
#include "StoryMapView.h"
#include "TGlowna.h"
#include "UiTiming.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using velmora::bench::TimedApplication;
using velmora::editor::TGlowna;

namespace fs = std::filesystem;

namespace {

// Every question and message is answered at once: the open dialog names the game, the rest
// is dismissed.
class AnsweringDialogs : public QtEditorDialogs {
public:
    QString file;
    QString openGameFile(QWidget*) override { return file; }
    void information(QWidget*, const QString&, const QString&) override {}
    void error(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
    }
    SaveAnswer askSave(QWidget*, const QString&, const QString&) override { return SaveAnswer::No; }
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Editor {
    AnsweringDialogs dialogs;
    TGlowna window;
    CheckPage* check;
    MapPage* map;

    explicit Editor(const QString& game)
        : window(dialogs, QStringLiteral("/nonexistent/VelmoraEdit")),
          check(CheckPage::install(window.host())), map(MapPage::install(window.host())) {
        dialogs.file = game;
        window.show();
    }

    template <class T = QWidget> T* find(const char* name) const {
        T* w = window.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no widget named %s", name);
        return w;
    }
    // Whether the window has nothing left to do: no save pending, the checker and the map done.
    bool settled() const { return !window.busy() && !check->busy() && !map->busy(); }
    void settle() const {
        while (!settled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
    }
    void click(const char* button) const {
        auto* b = find<QToolButton>(button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void showParagraphs() {
        window.showTab(TGlowna::Tab::Paragraphs);
        settle();
    }
};

struct Result {
    std::vector<double> longest; // per run, ms
    std::vector<double> total;   // per run, ms
};

// Runs `prepare` (untimed), then `act` with the application timing every event, until the window
// settled.
Result measure(Editor& e, int runs, const std::function<void(int)>& prepare,
               const std::function<void(int)>& act) {
    Result r;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        e.settle();
        TimedApplication::get().takeLongest();
        const auto start = Clock::now();
        act(i); // the events it sends are timed by the application
        e.settle();
        r.total.push_back(msSince(start));
        r.longest.push_back(TimedApplication::get().takeLongest());
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void print(const char* action, const Result& r) {
    std::printf("{\"action\": \"%s\", \"runs\": %zu, \"longest_ms\": %.2f, "
                "\"longest_median_ms\": %.2f, \"settled_median_ms\": %.2f}\n",
                action, r.longest.size(), *std::max_element(r.longest.begin(), r.longest.end()),
                median(r.longest), median(r.total));
    std::fflush(stdout);
}

// A paragraph number to go to on run `i`, spread over the game.
QString numberFor(int i, int paragraphs) {
    return QString::number((i * 7919 + 13) % paragraphs + 1);
}

} // namespace

int main(int argc, char** argv) {
    velmora::keepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&only](const char* action) {
        return std::string_view(action).substr(0, only.size()) == only;
    };
    char pattern[] = "/tmp/velmora-response-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string game = std::string(pattern) + "/game.pgt";
    int paragraphs = 10000;
    if (const char* count = std::getenv("VELMORA_BENCH_PARAGRAPHS"))
        paragraphs = std::atoi(count);
    if (const char* given = std::getenv("VELMORA_BENCH_GAME"))
        fs::copy_file(given, game);
    else
        velmora::gen::writeGame(game, {paragraphs, 1});

    Editor e(QString::fromStdString(game));
    auto* selector = e.find<QComboBox>("NumerParagrafu");
    auto* text = e.find<QPlainTextEdit>("Tresc");

    // Open: the file read afresh (its time stamp touched), the fields and the nine lists filled.
    if (!wanted("Open")) {
        e.click("Otworz");
        e.settle();
    }
    if (wanted("Open"))
        print("Open", measure(
                          e, runs, [&](int) { ::utimensat(AT_FDCWD, game.c_str(), nullptr, 0); },
                          [&](int) { e.click("Otworz"); }));

    e.showParagraphs();
    // A pick in the selector: the number typed key by key, each key loading what it names.
    if (wanted("Pick in the selector"))
        print(
            "Pick in the selector",
            measure(
                e, runs,
                [&](int) {
                    selector->setFocus();
                    selector->lineEdit()->selectAll();
                },
                [&](int i) { QTest::keyClicks(selector->lineEdit(), numberFor(i, paragraphs)); }));

    // Save paragraph: a key typed into the text, then the button.
    if (wanted("Save paragraph"))
        print("Save paragraph", measure(
                                    e, runs,
                                    [&](int) {
                                        text->setFocus();
                                        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
                                        QTest::keyClick(text, 'x');
                                    },
                                    [&](int) { e.click("Zapisz2"); }));

    // Save: a key typed into the game's name, then the button.
    auto* name = e.find<QLineEdit>("NazwaGry");
    if (wanted("Save"))
        print("Save", measure(
                          e, runs,
                          [&](int) {
                              e.window.showTab(TGlowna::Tab::Settings);
                              name->setFocus();
                              QTest::keyClick(name, 'x');
                          },
                          [&](int) { e.click("Zapisz"); }));

    // The checker shown: Ctrl+S there saves, and the list is checked again.
    e.window.host().showReviewPage(e.check);
    e.settle();
    if (wanted("Checker refresh after a write"))
        print("Checker refresh after a write",
              measure(
                  e, runs, [&](int) { name->setText(name->text() + QLatin1Char('y')); },
                  [&](int) { QTest::keyClick(&e.window, Qt::Key_S, Qt::ControlModifier); }));

    // The map shown: Ctrl+S, and the map is read and laid out again.
    e.window.host().showReviewPage(e.map);
    e.settle();
    if (wanted("Map refresh after a write"))
        print("Map refresh after a write",
              measure(
                  e, runs, [&](int) { name->setText(name->text() + QLatin1Char('z')); },
                  [&](int) { QTest::keyClick(&e.window, Qt::Key_S, Qt::ControlModifier); }));

    // A double click on a box of the map: the paragraph is loaded into the fields.
    auto* view = e.map->view();
    if (wanted("Map click"))
        print("Map click", measure(
                               e, runs,
                               [&](int) {
                                   e.window.host().showReviewPage(e.map);
                                   e.settle();
                               },
                               [&](int i) {
                                   const auto& boxes = view->drawing().boxes;
                                   const std::size_t box = (static_cast<std::size_t>(i) * 5 + 1) %
                                                           std::max<std::size_t>(boxes.size(), 1);
                                   view->centerOn(view->boxCentre(box));
                                   const QPoint at = view->mapFromScene(view->boxCentre(box));
                                   QTest::mouseDClick(view->viewport(), Qt::LeftButton,
                                                      Qt::NoModifier, at);
                               }));

    // Optimize: the whole file read, optimized and written.
    if (wanted("Optimize"))
        print("Optimize", measure(
                              e, runs, [&](int) {}, [&](int) { e.click("Optim"); }));

    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return 0;
}
