// Typing into a paragraph of 2,000 characters with the spell checker's underline on, beside the
// same typing without it: one keystroke is a key press sent to the paragraph's QPlainTextEdit,
// which Qt answers by laying the paragraph out again and, with the underline, by rechecking its
// block word by word. Each iteration types a letter at the end of the paragraph and takes it back
// with Backspace: two keystrokes. The dictionary is Debian's Polish one (hunspell-pl), loaded once
// before the runs.
#include "Dictionary.h"
#include "GameText.h"
#include "SpellFields.h"
#include "SpellService.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

std::shared_ptr<const velmora::spell::Dictionary> g_dictionary;

// 2,000 characters of Polish prose, a few words misspelt, as a paragraph's text.
QString paragraph() {
    const QString sentence = QStringLiteral(
        "Stoisz przed bramą starego zamku, a wiatr niesie zapach deszczu i dymu z wioski. "
        "W trawie leży zardzewiały klucz, obok niego złamany miecz i skórzana torba. "
        "Strażnik drzemie na ławce, ale jego pies podnosi łeb i warczy cicho na przybysza. "
        "Możesz spróbować otworzyć bramę kluczem albo obejść mury w poszukiwaniu furtki. ");
    const QString misspelt = QStringLiteral("Zamekk stoi na wzgózu nad rzeką. ");
    QString text;
    while (text.size() < 2000)
        text += text.size() % 3 == 0 ? misspelt + sentence : sentence;
    return text.left(2000);
}

void typeAndTakeBack(benchmark::State& state, bool spelling) {
    QPlainTextEdit edit;
    velmora::gui::SpellService service(g_dictionary);
    if (spelling)
        velmora::gui::attachSpelling(&edit, &service);
    edit.setPlainText(paragraph());
    edit.resize(600, 300);
    edit.show();
    edit.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_A);
        QTest::keyClick(&edit, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["characters"] = static_cast<double>(edit.toPlainText().size());
}

void SpellTyping_Plain(benchmark::State& state) {
    typeAndTakeBack(state, false);
}
void SpellTyping_Underlined(benchmark::State& state) {
    typeAndTakeBack(state, true);
}

// The check of the whole paragraph alone, every word answered from the cache.
void SpellTyping_CheckParagraph(benchmark::State& state) {
    velmora::gui::SpellService service(g_dictionary);
    const QString text = paragraph();
    for (auto _ : state)
        benchmark::DoNotOptimize(service.misspelt(text));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        g_dictionary = velmora::spell::Dictionary::shared();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("SpellTyping/Plain", SpellTyping_Plain)->Unit(us)->UseRealTime();
    benchmark::RegisterBenchmark("SpellTyping/Underlined", SpellTyping_Underlined)
        ->Unit(us)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SpellTyping/CheckParagraph", SpellTyping_CheckParagraph)
        ->Unit(us)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
