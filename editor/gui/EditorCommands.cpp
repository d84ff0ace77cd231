#include "EditorCommands.h"

#include "Hints.h"
#include "PageWidgets.h"
#include "ParagraphPage.h"
#include "PreviewWindow.h"
#include "ReviewTab.h"
#include "TGlowna.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <cstdlib>
#include <cstring>

namespace velmora::editor {

namespace {

using T = TGlowna;
using K = QKeySequence;
using P = CommandPlace;

// Ctrl+S: Save paragraph on "Paragrafy" and in the preview, Save elsewhere.
void saveFront(T& w) {
    if (w.pages()->currentWidget() == w.paragraphPage() ||
        qobject_cast<velmora::gui::PreviewWindow*>(QApplication::activeWindow()))
        w.Zapisz2Click();
    else
        w.ZapiszClick();
}

// F4: in a number box it still opens the list, as in every drop-down; elsewhere the preview.
void previewKey(T& w) {
    QWidget* focus = QApplication::focusWidget();
    auto* box = qobject_cast<QComboBox*>(focus);
    if (!box && focus)
        box = qobject_cast<QComboBox*>(focus->parentWidget());
    if (box && w.isAncestorOf(box))
        box->showPopup();
    else
        w.PodgladClick();
}

// The window's tabs from anywhere in the window: the fourth tab's inner pages would take these
// keys for themselves when the focus is in them.
void stepTab(T& w, int step) {
    QTabWidget* tabs = w.pages();
    tabs->setCurrentIndex((tabs->currentIndex() + step + tabs->count()) % tabs->count());
}
void nextTab(T& w) {
    stepTab(w, 1);
}
void previousTab(T& w) {
    stepTab(w, -1);
}
void nextReviewPage(T& w) {
    w.reviewTab()->step(1);
}
void previousReviewPage(T& w) {
    w.reviewTab()->step(-1);
}

// A key with Shift+Tab in both forms keyboards send it: X11's shortcut lookup sees Tab with
// Shift, other platforms and synthetic events Backtab with Shift. Each form once, so the key
// is never ambiguous.
QList<QKeySequence> keysOf(const QKeySequence& key) {
    QList<QKeySequence> keys{key};
    if (key.count() == 1 && key[0].key() == Qt::Key_Tab &&
        (key[0].keyboardModifiers() & Qt::ShiftModifier))
        keys.append(QKeySequence(QKeyCombination(key[0].keyboardModifiers(), Qt::Key_Backtab)));
    return keys;
}

bool isInnerPageKey(const EditorCommand& command) {
    return command.run == nextReviewPage || command.run == previousReviewPage;
}

bool isTabKey(const EditorCommand& command) {
    return isInnerPageKey(command) || command.run == nextTab || command.run == previousTab;
}

QFrame* separator(QWidget* parent, int left) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left, 8, 2, 25);
    return line;
}

} // namespace

const std::vector<EditorCommand>& editorCommands() {
    static const std::vector<EditorCommand> commands = {
        // The toolbar, left to right.
        {"Nowy", QStringLiteral("Nowy"), "Nowy", QStringLiteral("Tworzy nowy plik"),
         K(Qt::CTRL | Qt::Key_N), 8, P::Toolbar, [](T& w) { w.NowyClick(); }},
        {"Otworz", QStringLiteral("Otwórz"), "Otworz",
         QStringLiteral("Otwiera wybrany plik do edycji"), K(Qt::CTRL | Qt::Key_O), 40, P::Toolbar,
         [](T& w) { w.OtworzClick(); }},
        {"Zapisz", QStringLiteral("Zapisz"), "Zapisz", QStringLiteral("Zapisuje zmiany do pliku"),
         K(), 72, P::Toolbar, [](T& w) { w.ZapiszClick(); }},
        {"Importuj", QStringLiteral("Importuj…"), "Importuj",
         QStringLiteral("Tworzy nową grę z opowieści Twee 3 albo z gry w JSON-ie"), K(), 104,
         P::Toolbar, [](T& w) { w.ImportujClick(); }},
        {"Eksportuj", QStringLiteral("Eksportuj…"), "Eksportuj",
         QStringLiteral("Zapisuje grę jako opowieść Twee 3 albo jako JSON"), K(), 132, P::Toolbar,
         [](T& w) { w.EksportujClick(); }},
        {"Test", QStringLiteral("Testuj"), "Test",
         QStringLiteral("Uruchamia grę w celach testowych"), K(Qt::Key_F9), 172, P::Toolbar,
         [](T& w) { w.TestClick(); }},
        {"Optim", QStringLiteral("Optymalizuj"), "Optim",
         QStringLiteral("Optymalizuje plik (zalecane użycie po skończenu gry)"), K(), 212,
         P::Toolbar, [](T& w) { w.OptimClick(); }},
        {"Buduj", QStringLiteral("Buduj"), "Buduj",
         QStringLiteral("Tworzy gotową do dystrybucji grę"), K(), 244, P::Toolbar,
         [](T& w) { w.BudujClick(); }},
        {"Publikuj", QStringLiteral("Publikuj"), "Publikuj",
         QStringLiteral("Zapisuje grę jako jedną stronę WWW, grywalną w przeglądarce"), K(), 272,
         P::Toolbar, [](T& w) { w.PublikujClick(); }},
        {"Informacje", QStringLiteral("Informacje"), "Informacje",
         QStringLiteral("Wyświetla informacje o autorze i wersji programu"), K(), 312, P::Toolbar,
         [](T& w) { w.InformacjeClick(); }},
        {"Pomoc", QStringLiteral("Pomoc"), "Pomoc",
         QStringLiteral("Wyświetla listę tematów pomocy"), K(), 344, P::Toolbar,
         [](T& w) { w.PomocClick(); }},
        {"Wyjscie", QStringLiteral("Wyjście"), "Wyjscie", QStringLiteral("Zamyka program"), K(),
         384, P::Toolbar, [](T& w) { w.WyjscieClick(); }},
        // The buttons of "Paragrafy".
        {"Dodaj", QStringLiteral("Dodaj"), "Dodaj", QStringLiteral("Dodaje nowy pusty paragraf"),
         K(), -1, P::Paragraphs, [](T& w) { w.DodajClick(); }},
        {"Usun", QStringLiteral("Usuń"), "Usun",
         QStringLiteral("Usuwa cały paragraf wraz z zawartością"), K(), -1, P::Paragraphs,
         [](T& w) { w.UsunClick(); }},
        {"Zapisz2", QStringLiteral("Zapisz"), "Zapisz2",
         QStringLiteral("Zapisuje zmiany dokonane w danym paragrafie (zalecane użycie po każdej "
                        "zmianie)"),
         K(), -1, P::Paragraphs, [](T& w) { w.Zapisz2Click(); }},
        {"TestTutaj", QStringLiteral("Testuj stąd (Shift+F9)"), "Test",
         QStringLiteral("Uruchamia grę od tego paragrafu z podanym ekwipunkiem"),
         K(Qt::SHIFT | Qt::Key_F9), -1, P::Paragraphs, [](T& w) { w.TestTutajClick(); }},
        // F4 in a number box still opens its list, as in every drop-down (previewKey).
        {"Podglad", QStringLiteral("Podgląd (F4)"), nullptr,
         QStringLiteral("Pokazuje ekran gracza dla tego paragrafu i duże pole jego treści"),
         K(Qt::Key_F4), -1, P::Paragraphs, previewKey},
        // Keys without a button.
        {"ZapiszZakladke", QStringLiteral("Zapisz zakładkę"), nullptr,
         QStringLiteral("Zapisuje zakładkę na wierzchu: na „Paragrafach” paragraf, gdzie indziej "
                        "ustawienia gry i paragraf startowy"),
         K(Qt::CTRL | Qt::Key_S), -1, P::Key, saveFront},
        {"NastepnaZakladka", QStringLiteral("Następna zakładka"), nullptr,
         QStringLiteral("Następna zakładka okna"), K(Qt::CTRL | Qt::Key_Tab), -1, P::Key, nextTab},
        {"PoprzedniaZakladka", QStringLiteral("Poprzednia zakładka"), nullptr,
         QStringLiteral("Poprzednia zakładka okna"), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1,
         P::Key, previousTab},
        {"NastepnaStrona", QStringLiteral("Następna strona"), nullptr,
         QStringLiteral("Następna strona czwartej zakładki"), K(Qt::CTRL | Qt::Key_PageDown), -1,
         P::Key, nextReviewPage},
        {"PoprzedniaStrona", QStringLiteral("Poprzednia strona"), nullptr,
         QStringLiteral("Poprzednia strona czwartej zakładki"), K(Qt::CTRL | Qt::Key_PageUp), -1,
         P::Key, previousReviewPage},
    };
    return commands;
}

const EditorCommand& editorCommand(const char* id) {
    for (const EditorCommand& command : editorCommands())
        if (std::strcmp(command.id, id) == 0)
            return command;
    std::abort(); // a name of the code, not of the author: a mistake found at the first start
}

QToolButton* commandButton(QWidget* parent, const char* id, int left, int top, int width,
                           int height) {
    const EditorCommand& command = editorCommand(id);
    QToolButton* button = toolButton(parent, id, command.hint(), left, top, width, height);
    button->setAccessibleName(command.text);
    button->setAccessibleDescription(command.tip);
    return button;
}

QString commandKeysHelp() {
    QString rows;
    for (const EditorCommand& command : editorCommands()) {
        QString way;
        if (!command.key.isEmpty())
            way = command.key.toString(QKeySequence::NativeText);
        else if (command.place == CommandPlace::Toolbar)
            way = QStringLiteral("Tab do przycisku na pasku narzędzi, Spacja");
        else
            way = QStringLiteral("na zakładce „Paragrafy”: Tab do przycisku, Spacja");
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>\n")
                    .arg(command.text.toHtmlEscaped(), way.toHtmlEscaped(),
                         command.tip.toHtmlEscaped());
    }
    return rows;
}

QList<QAction*> addEditorActions(TGlowna& window, QList<QAction*>& innerPageKeys) {
    QList<QAction*> actions;
    for (const EditorCommand& command : editorCommands()) {
        auto* action = new QAction(command.text, &window);
        action->setObjectName(QLatin1String(command.id));
        action->setStatusTip(command.tip);
        action->setShortcuts(keysOf(command.key));
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, &window,
                         [run = command.run, &window] { run(window); });
        window.addAction(action);
        actions.append(action);
        if (isInnerPageKey(command)) {
            action->setEnabled(false);
            innerPageKeys.append(action);
        }
    }
    return actions;
}

QList<QAction*> toolWindowKeys(const QList<QAction*>& actions) {
    // The actions stand in the table's order.
    QList<QAction*> keys;
    const auto& commands = editorCommands();
    for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(commands.size()); ++i)
        if (!isTabKey(commands[static_cast<std::size_t>(i)]))
            keys.append(actions[i]);
    return keys;
}

Toolbar buildToolbar(TGlowna& window, int width) {
    auto* bar = new QFrame(&window);
    bar->setObjectName(QStringLiteral("Narzedzia"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setGeometry(0, 0, width, 41);
    for (const EditorCommand& command : editorCommands()) {
        if (command.toolbarLeft < 0)
            continue;
        QToolButton* button = commandButton(bar, command.id, command.toolbarLeft, 8, 25, 25);
        QObject::connect(button, &QToolButton::clicked, &window,
                         [run = command.run, &window] { run(window); });
    }
    for (int left : {164, 204, 304, 376})
        separator(bar, left);

    auto* path = new QLineEdit(bar);
    path->setObjectName(QStringLiteral("NazwaPliku"));
    path->setGeometry(416, 10, 169, 21);
    path->setReadOnly(true);
    path->setFocusPolicy(Qt::NoFocus);
    path->setAccessibleName(QStringLiteral("Ścieżka pliku gry"));
    path->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette grey = path->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    grey.setColor(QPalette::Text, grey.color(QPalette::Disabled, QPalette::Text));
    path->setPalette(grey);
    velmora::gui::setHint(path, QStringLiteral("|Ścieżka aktualnie edytowanego pliku"));
    return {bar, path};
}

} // namespace velmora::editor
