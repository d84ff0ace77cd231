#include "TGlowna.h"

#include "CaptionBar.h"
#include "Colours.h"
#include "ConsoleAccessible.h"
#include "ErrorBox.h"
#include "FilePath.h"
#include "GameFormat.h"
#include "GameText.h"
#include "InputLine.h"
#include "Paths.h"
#include "Place.h"
#include "PlayerDialogs.h"
#include "ReaderText.h"
#include "SavedGame.h"
#include "ScreenFont.h"
#include "TInfo.h"
#include "Zoom.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace velmora::player {

namespace {

constexpr int kScreenHeight = 337;
constexpr int kInputTop = 336;
constexpr int kInputHeight = 23;
constexpr int kScreenMargin = 2; // between the frame-less screen's edge and its text
constexpr int kWindowFrame = 1;  // the line that stands in for the border of the frameless window

using velmora::gui::fromGame;

} // namespace

TGlowna::TGlowna(const QString& executablePath, const QStringList& arguments,
                 PlayerDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("Glowna"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    velmora::player::installConsoleAccessibility();
    buildControls();
    move(kLeft, kTop);
    setScreenColours(Qt::black, QColor(0xC0, 0xC0, 0xC0));
    guard([&] { FormCreate(executablePath, arguments); });
}

TGlowna::~TGlowna() {
    FormDestroy();
}

void TGlowna::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kWindowFrame, kWindowFrame, kWindowFrame, kWindowFrame);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Gora = new CaptionBar(this);
    Gora->setObjectName(QStringLiteral("Gora"));
    layout->addWidget(Gora);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    layout->addWidget(client);

    Pole = new QPlainTextEdit(client);
    Pole->setObjectName(QStringLiteral("Pole"));
    Pole->setGeometry(0, 0, kClientWidth, kScreenHeight);
    Pole->setFont(screenFont());
    Pole->setFrameShape(QFrame::NoFrame);
    Pole->document()->setDocumentMargin(kScreenMargin);
    Pole->setLineWrapMode(QPlainTextEdit::NoWrap); // the screen model wraps, the widget shows
    Pole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Pole->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Pole->setReadOnly(true);
    Pole->setTextInteractionFlags(Qt::NoTextInteraction);
    Pole->setFocusPolicy(Qt::NoFocus);
    Pole->setUndoRedoEnabled(false);
    Pole->setEnabled(false); // never focused, clicked, selected or scrolled; its menu is ours
    Pole->installEventFilter(this);
    Pole->viewport()->installEventFilter(this);
    // Read to a screen reader through ConsoleAccessible: the text, not the painted grid.
    Pole->setAccessibleName(QStringLiteral("Ekran gry"));

    Wpisz = new QLineEdit(client);
    Wpisz->setObjectName(QStringLiteral("Wpisz"));
    Wpisz->setGeometry(0, kInputTop, kClientWidth, kInputHeight);
    Wpisz->setFont(screenFont());
    Wpisz->setMaxLength(1);
    Wpisz->setContextMenuPolicy(Qt::NoContextMenu); // the window shows Menu instead
    Wpisz->setAcceptDrops(false);                   // a digit comes only by key (or paste)
    Wpisz->setAttribute(Qt::WA_InputMethodEnabled, false);
    Wpisz->installEventFilter(this);
    Wpisz->setAccessibleName(QStringLiteral("Wybór (1 do 4, potem Enter)"));
    Wpisz->setFocus();

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.separatorBefore)
            Menu->addSeparator();
        this->*entry.action = addMenuEntry(entry);
    }
    layout->activate();
}

// The player's commands, in the order of its menu: one row each, which the menu, the shortcuts
// and the help's list of keys all read.
const std::vector<TGlowna::MenuEntry>& TGlowna::menuEntries() {
    using K = QKeySequence;
    static const std::vector<MenuEntry> entries = {
        {"Zapisz1", "Zapisz", {K(Qt::CTRL | Qt::Key_Z)}, &TGlowna::Zapisz1Click, &TGlowna::Zapisz1},
        {"Wczytaj1",
         "Wczytaj",
         {K(Qt::CTRL | Qt::Key_W)},
         &TGlowna::Wczytaj1Click,
         &TGlowna::Wczytaj1},
        {"Cofnij1",
         "Cofnij",
         {K(Qt::CTRL | Qt::Key_Backspace)},
         &TGlowna::Cofnij1Click,
         &TGlowna::Cofnij1},
        {"Kolory1", "Kolory", {K(Qt::CTRL | Qt::Key_K)}, &TGlowna::Kolory1Click, &TGlowna::Kolory1},
        {"Kontrast1",
         "Wysoki kontrast",
         {K(Qt::CTRL | Qt::Key_H)},
         &TGlowna::Kontrast1Click,
         &TGlowna::Kontrast1},
        {"Informacje1",
         "Informacje",
         {K(Qt::CTRL | Qt::Key_I)},
         &TGlowna::Informacje1Click,
         &TGlowna::Informacje1},
        {"Powieksz1",
         "Powiększ",
         {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)},
         &TGlowna::Powieksz1Click,
         &TGlowna::Powieksz1,
         true},
        {"Pomniejsz1",
         "Pomniejsz",
         {K(Qt::CTRL | Qt::Key_Minus)},
         &TGlowna::Pomniejsz1Click,
         &TGlowna::Pomniejsz1},
        {"Rozmiar1",
         "Zwykły rozmiar",
         {K(Qt::CTRL | Qt::Key_0)},
         &TGlowna::Rozmiar1Click,
         &TGlowna::Rozmiar1},
        {"Zamknij1",
         "Zamknij",
         {K(Qt::CTRL | Qt::Key_Q)},
         &TGlowna::Zamknij1Click,
         &TGlowna::Zamknij1,
         true},
    };
    return entries;
}

QString TGlowna::keysHelp() {
    QString out = QStringLiteral("Klawisze (wszystko działa bez myszy):\n"
                                 "  1 do 4, potem Enter     wybór\n"
                                 "  Shift+F10 albo Menu     menu gracza (strzałki, Enter, Esc)\n");
    for (const MenuEntry& entry : menuEntries()) {
        QStringList keys;
        for (const QKeySequence& key : entry.keys)
            keys << key.toString(QKeySequence::PortableText);
        out += QStringLiteral("  %1%2\n")
                   .arg(keys.join(QStringLiteral(" albo ")), -24)
                   .arg(QString::fromUtf8(entry.caption));
    }
    out += QStringLiteral("  Ctrl+kółko myszy        powiększa albo pomniejsza\n");
    return out;
}

QAction* TGlowna::addMenuEntry(const MenuEntry& entry) {
    auto* action = new QAction(QString::fromUtf8(entry.caption), this);
    action->setObjectName(QString::fromLatin1(entry.name));
    action->setShortcuts(QList<QKeySequence>(entry.keys.begin(), entry.keys.end()));
    action->setShortcutContext(Qt::WindowShortcut);
    const auto handler = entry.handler;
    connect(action, &QAction::triggered, this,
            [this, handler] { guard([=, this] { (this->*handler)(); }); });
    Menu->addAction(action);
    addAction(action); // the shortcut works while the menu is closed
    return action;
}

void TGlowna::setScreenColours(const QColor& background, const QColor& text) {
    applyBackground(background);
    applyText(text);
}

void TGlowna::applyBackground(const QColor& colour) {
    for (QWidget* w : {static_cast<QWidget*>(Pole), static_cast<QWidget*>(Wpisz)}) {
        QPalette palette = w->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, colour);
            if (w == Pole)
                palette.setColor(group, QPalette::Window, colour);
        }
        w->setPalette(palette);
    }
    Gora->setColorLeftActive(colour);
    Gora->setColorRightActive(colour);
    Gora->setCaptionColorInactive(colour);
}

void TGlowna::applyText(const QColor& colour) {
    for (QWidget* w : {static_cast<QWidget*>(Pole), static_cast<QWidget*>(Wpisz)}) {
        QPalette palette = w->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, colour);
            palette.setColor(group, QPalette::WindowText, colour);
            // The input line's frame is drawn from this role: a thin line in the text colour.
            if (w == Wpisz)
                palette.setColor(group, QPalette::Window, colour);
        }
        w->setPalette(palette);
    }
    Gora->setColorLeftInActive(colour);
    Gora->setColorRightInActive(colour);
    Gora->setCaptionColorActive(colour);
    QPalette own = palette();
    own.setColor(QPalette::Window, colour);
    setPalette(own);
    setAutoFillBackground(true);
}

void TGlowna::guard(const std::function<void()>& handler) {
    guarded(this, m_dialogs, handler);
}

// ---------------------------------------------------------------------------------------------
// Start-up and the engine

void TGlowna::FormCreate(const QString& executablePath, const QStringList& arguments) {
    const std::string exe = velmora::gui::nativePath(executablePath);
    m_sideFolder = velmora::paths::sideFolder(exe);
    // The colour scheme, before any game file is read. An unreadable colour text is reported and
    // start-up goes on in the design colours.
    guard([this] {
        velmora::scheme::loadScheme(*this, velmora::colours::optionsPath(m_sideFolder));
    });

    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(velmora::gui::nativePath(a));
    std::string path;
    if (auto chosen = velmora::paths::chooseGameFile(exe, args)) {
        path = *chosen;
    } else {
        const QString picked = m_dialogs.openGameFile(this);
        if (picked.isEmpty())
            return; // no game: gameChosen() stays false and the program ends quietly
        path = velmora::gui::nativePath(picked);
    }

    m_gameFile = std::make_unique<velmora::ProfileStore>(path);
    m_columns = screenColumns(); // at the normal size: zooming keeps the grid
    m_engine = std::make_unique<velmora::Engine>(*m_gameFile, m_columns);
    m_engine->onEnd = [this] {
        // A game that ended starts anew next time.
        m_ended = true;
        velmora::place::forget(placePath());
        close();
    };
    m_engine->onLoad = [this] { Wczytaj1Click(); };
    m_engine->readTitleBlock();
    setWindowTitle(fromGame(m_engine->GameName));
    m_zoom = velmora::zoom::read(velmora::colours::optionsPath(m_sideFolder));
    applyZoom();
    LadujParagraf(velmora::game::kTargetStart);
}

void TGlowna::offerKeptPlace() {
    if (!m_engine)
        return;
    guard([this] {
        const auto kept = velmora::place::offered(*m_engine, placePath());
        if (!kept)
            return;
        if (!m_dialogs.question(this, windowTitle(), fromGame(velmora::place::question(*kept))))
            return;
        velmora::place::restore(*m_engine, *kept);
        showScreen();
    });
}

std::string TGlowna::placePath() const {
    return m_engine ? velmora::place::path(m_sideFolder, *m_engine) : std::string();
}

void TGlowna::keepPlace() {
    if (!m_engine || m_ended)
        return;
    try {
        velmora::place::keep(*m_engine, placePath());
    } catch (...) {
        // Said once: the folder that refuses this move's place refuses the next one too.
        if (m_placeWarned)
            return;
        m_placeWarned = true;
        throw;
    }
}

void TGlowna::FormDestroy() {
    m_engine.reset();
    m_gameFile.reset();
}

int TGlowna::screenColumns() const {
    const QFontMetricsF metrics(Pole->font());
    const qreal width =
        Pole->width() - 2 * Pole->frameWidth() - 2 * Pole->document()->documentMargin();
    return std::max(
        1, static_cast<int>(std::floor(width / metrics.horizontalAdvance(QLatin1Char('M')))));
}

void TGlowna::LadujParagraf(std::int32_t number) {
    if (!m_engine)
        return;
    m_engine->LadujParagraf(number);
    showScreen();
}

void TGlowna::startAt(std::int32_t number, const std::string& inventory) {
    if (!m_engine)
        return;
    guard([&] {
        m_engine->Inventory = inventory;
        LadujParagraf(number);
    });
}

void TGlowna::showScreen() {
    Pole->setPlainText(fromGame(m_engine->screen().text()));
    announce();
}

QString TGlowna::readerText() const {
    QStringList lines;
    if (m_engine)
        for (const std::string& line : velmora::readerLines(*m_engine))
            lines << fromGame(velmora::Screen::printable(line));
    return lines.join(QLatin1Char('\n'));
}

// A screen reader hears the new screen: the input line, which has the focus, describes it (a
// change of the focused control's description is spoken), and the console reports its text
// replaced.
void TGlowna::announce() {
    const QString text = readerText();
    if (text == m_announced)
        return;
    Wpisz->setAccessibleDescription(text);
    QAccessibleTextUpdateEvent update(Pole, 0, m_announced, text);
    QAccessible::updateAccessibility(&update);
    m_announced = text;
}

void TGlowna::applyZoom() {
    const qreal f = m_zoom / 100.0;
    QFont font = screenFont();
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * f)));
    Pole->setFont(font);
    Wpisz->setFont(font);
    // The grid keeps its columns and rows: the scaled window is made at least as large as they
    // need in the scaled font, whose widths need not scale exactly.
    const QFontMetricsF metrics(font);
    const qreal margins = 2 * Pole->frameWidth() + 2 * Pole->document()->documentMargin();
    const int width =
        std::max(qRound(kClientWidth * f),
                 static_cast<int>(
                     std::ceil(m_columns * metrics.horizontalAdvance(QLatin1Char('M')) + margins)));
    const int screenHeight = std::max(
        qRound(kScreenHeight * f),
        static_cast<int>(std::ceil(velmora::Screen::kRows * metrics.lineSpacing() + margins)));
    const int inputTop = screenHeight - (kScreenHeight - kInputTop);
    const int inputHeight = qRound(kInputHeight * f);
    Pole->parentWidget()->setFixedSize(width, inputTop + inputHeight);
    Pole->setGeometry(0, 0, width, screenHeight);
    Wpisz->setGeometry(0, inputTop, width, inputHeight);
    layout()->activate();
}

void TGlowna::setZoom(int percent) {
    const int zoom = velmora::zoom::nearestStep(percent);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    applyZoom();
    velmora::zoom::write(velmora::colours::optionsPath(m_sideFolder), m_zoom);
}

// ---------------------------------------------------------------------------------------------
// Choice input

bool TGlowna::eventFilter(QObject* watched, QEvent* event) {
    // The disabled screen passes no wheel on to the window: Ctrl+wheel over it is caught here.
    if ((watched == Pole || watched == Pole->viewport()) && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        wheelEvent(wheel);
        return true;
    }
    if (watched != Wpisz)
        return QWidget::eventFilter(watched, event);
    // Only the two key events below are QKeyEvents; casting any other event is undefined.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The menu's shortcuts win over the line's own use of the same keys (Ctrl+Z is Save,
        // not Undo): an ignored override lets the shortcut fire.
        for (QAction* action : Menu->actions()) {
            if (action->shortcuts().contains(QKeySequence(key->keyCombination()))) {
                event->ignore();
                return true;
            }
        }
        return false;
    case QEvent::KeyPress: {
        // The menu from the keyboard: the menu key or Shift+F10, at the input line.
        if (key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            Menu->popup(Wpisz->mapToGlobal(QPoint(0, 0)));
            return true;
        }
        guard([&] { WpiszKeyDown(key->key()); });
        // Keys without a character (arrows, Delete, Home) keep their effect in the line.
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Delete)
            return false;
        QChar typed = text.front();
        WpiszKeyPress(typed);
        return typed.isNull();
    }
    default:
        return false;
    }
}

void TGlowna::WpiszKeyPress(QChar& key) {
    if (key.unicode() >= 128 || !velmora::input::takes(key.toLatin1()))
        key = QChar(0);
}

void TGlowna::WpiszKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (Wpisz->text().isEmpty())
        return;
    // A pasted text that is no number is the conversion's error box, as it always was.
    const std::int32_t n = velmora::StrToInt(Wpisz->text().toStdString());
    if (m_engine && m_engine->hasChoice(n)) {
        m_engine->takeChoice(n);
        showScreen();
        Wpisz->clear();
        Wpisz->setCursorPosition(0);
        keepPlace();
        return;
    }
    Wpisz->clear();
    Wpisz->setCursorPosition(0);
}

// ---------------------------------------------------------------------------------------------
// The player menu

void TGlowna::contextMenuEvent(QContextMenuEvent* event) {
    Menu->popup(event->globalPos());
    event->accept();
}

void TGlowna::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const bool larger = event->angleDelta().y() > 0;
    guard([&] { larger ? Powieksz1Click() : Pomniejsz1Click(); });
}

void TGlowna::Zapisz1Click() {
    if (m_engine)
        velmora::saved::save(*m_engine, m_sideFolder);
}

void TGlowna::Wczytaj1Click() {
    if (!m_engine)
        return;
    velmora::saved::load(*m_engine, m_sideFolder);
    showScreen();
    keepPlace();
}

void TGlowna::Cofnij1Click() {
    if (!m_engine || !m_engine->undo())
        return;
    Wpisz->clear();
    showScreen();
    keepPlace();
}

void TGlowna::Kontrast1Click() {
    const velmora::colours::Scheme scheme = velmora::colours::highContrast();
    velmora::scheme::applyScheme(*this, scheme);
    velmora::scheme::applyScheme(info(), scheme);
    velmora::colours::writeScheme(velmora::colours::optionsPath(m_sideFolder), scheme);
}

void TGlowna::Powieksz1Click() {
    setZoom(velmora::zoom::larger(m_zoom));
}

void TGlowna::Pomniejsz1Click() {
    setZoom(velmora::zoom::smaller(m_zoom));
}

void TGlowna::Rozmiar1Click() {
    setZoom(velmora::zoom::kNormal);
}

void TGlowna::Zamknij1Click() {
    close();
}

void TGlowna::Kolory1Click() {
    velmora::scheme::chooseScheme(m_dialogs, this, velmora::colours::optionsPath(m_sideFolder),
                                  *this, info());
}

void TGlowna::Informacje1Click() {
    m_dialogs.execDialog(&info());
}

TInfo& TGlowna::info() {
    if (!m_info)
        m_info = new TInfo(*this, m_dialogs);
    return *m_info;
}

} // namespace velmora::player
