#include "TGlowna.h"

#include "CaptionBar.h"
#include "Colours.h"
#include "ErrorBox.h"
#include "FilePath.h"
#include "GameFormat.h"
#include "GameText.h"
#include "InputLine.h"
#include "Paths.h"
#include "PlayerDialogs.h"
#include "SavedGame.h"
#include "ScreenFont.h"
#include "TInfo.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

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

    Wpisz = new QLineEdit(client);
    Wpisz->setObjectName(QStringLiteral("Wpisz"));
    Wpisz->setGeometry(0, kInputTop, kClientWidth, kInputHeight);
    Wpisz->setFont(screenFont());
    Wpisz->setMaxLength(1);
    Wpisz->setContextMenuPolicy(Qt::NoContextMenu); // the window shows Menu instead
    Wpisz->setAcceptDrops(false);                   // a digit comes only by key (or paste)
    Wpisz->setAttribute(Qt::WA_InputMethodEnabled, false);
    Wpisz->installEventFilter(this);
    Wpisz->setFocus();

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    Zapisz1 = addMenuEntry("Zapisz1", QStringLiteral("Zapisz"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                           &TGlowna::Zapisz1Click);
    Wczytaj1 = addMenuEntry("Wczytaj1", QStringLiteral("Wczytaj"),
                            QKeySequence(Qt::CTRL | Qt::Key_W), &TGlowna::Wczytaj1Click);
    Kolory1 = addMenuEntry("Kolory1", QStringLiteral("Kolory"), QKeySequence(Qt::CTRL | Qt::Key_K),
                           &TGlowna::Kolory1Click);
    Informacje1 = addMenuEntry("Informacje1", QStringLiteral("Informacje"),
                               QKeySequence(Qt::CTRL | Qt::Key_I), &TGlowna::Informacje1Click);
    layout->activate();
}

QAction* TGlowna::addMenuEntry(const char* name, const QString& caption,
                               const QKeySequence& shortcut, void (TGlowna::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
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
    m_engine = std::make_unique<velmora::Engine>(*m_gameFile, screenColumns());
    m_engine->onEnd = [this] { close(); };
    m_engine->onLoad = [this] { Wczytaj1Click(); };
    m_engine->readTitleBlock();
    setWindowTitle(fromGame(m_engine->GameName));
    LadujParagraf(velmora::game::kTargetStart);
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
}

// ---------------------------------------------------------------------------------------------
// Choice input

bool TGlowna::eventFilter(QObject* watched, QEvent* event) {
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
            if (action->shortcut() == QKeySequence(key->keyCombination())) {
                event->ignore();
                return true;
            }
        }
        return false;
    case QEvent::KeyPress: {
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
    if (m_engine && m_engine->hasChoice(n))
        LadujParagraf(m_engine->ChoiceTargets[static_cast<std::size_t>(n - 1)]);
    Wpisz->clear();
    Wpisz->setCursorPosition(0);
}

// ---------------------------------------------------------------------------------------------
// The player menu

void TGlowna::contextMenuEvent(QContextMenuEvent* event) {
    Menu->popup(event->globalPos());
    event->accept();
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
