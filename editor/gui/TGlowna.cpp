#include "TGlowna.h"

#include "Choices.h"
#include "Cp1250Input.h"
#include "EditorCommands.h"
#include "EditorData.h"
#include "EditorDialogs.h"
#include "FilePath.h"
#include "FindPages.h"
#include "FindPanel.h"
#include "GamePages.h"
#include "GameSession.h"
#include "GameText.h"
#include "Guard.h"
#include "HelpWindow.h"
#include "Hints.h"
#include "PageWidgets.h"
#include "ParagraphNumbers.h"
#include "ParagraphPage.h"
#include "Paths.h"
#include "PreviewPages.h"
#include "PreviewWindow.h"
#include "RecoveryManager.h"
#include "RecoveryPages.h"
#include "ReviewTab.h"
#include "SaveQueue.h"
#include "SpellFields.h"
#include "SpellService.h"
#include "TInfo.h"
#include "TitleBlockPages.h"
#include "ToolCommands.h"
#include "VelmoraVersion.h"
#include "WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

using namespace velmora::gui;

namespace velmora::editor {

namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 410;
constexpr int kPagesTop = 48;
constexpr int kStatusHeight = 19;
const QSize kReviewSize(960, 700); // the fourth tab's first size, where the screen allows
const QString kCaption = QStringLiteral("VelmoraZadev ") + QLatin1String(velmora::kVersion);
const QString kNoGame = QStringLiteral("Otwórz najpierw plik gry albo utwórz nowy (Nowy).");
const QString kBegin =
    QStringLiteral("Utwórz nową grę (Nowy) albo otwórz istniejącą (Otwórz), aby ją pisać.");
using Page = velmora::gui::UnsavedChanges::Page;
using Stake = velmora::gui::UnsavedChanges::Stake;

} // namespace

TGlowna::TGlowna(EditorDialogs& dialogs, const QString& executablePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs), m_executablePath(executablePath) {
    setObjectName(QStringLiteral("Glowna"));
    setWindowTitle(kCaption);
    setFixedSize(kClientWidth, kClientHeight);

    m_session = new GameSession(this);
    m_host = hostOf(*this);
    m_tools = std::make_unique<ToolCommands>(this, m_dialogs, *m_session, executablePath);
    m_validator = new Cp1250Validator(this);
    connect(m_validator, &Cp1250Validator::refused, this, &TGlowna::refuseCharacters);
    m_numbers = new ParagraphNumbers(this);

    const Toolbar toolbar = buildToolbar(*this, kClientWidth);
    m_toolbar = toolbar.bar;
    m_path = toolbar.path;
    connect(m_session, &GameSession::opened, m_path, &QLineEdit::setText);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Zakladki"));
    m_pages->setGeometry(0, kPagesTop, kClientWidth, 337);
    const FieldKit kit{m_validator, m_numbers};
    m_settings = new SettingsPage(kit);
    m_start = new StartPage(kit);
    m_paragraph = new ParagraphPage(kit);
    m_pages->addTab(m_settings, QStringLiteral("Ustawienia gry"));
    m_pages->addTab(m_start, QStringLiteral("Paragraf startowy"));
    m_pages->addTab(m_paragraph, QStringLiteral("Paragrafy"));
    m_pages->setCurrentIndex(0);
    m_pages->tabBar()->setAccessibleName(QStringLiteral("Zakładki okna"));
    for (FieldPage* page : fieldPages())
        connect(page, &FieldPage::refused, this, &TGlowna::refuseCharacters);
    connect(m_paragraph, &ParagraphPage::addClicked, this, &TGlowna::DodajClick);
    connect(m_paragraph, &ParagraphPage::deleteClicked, this, &TGlowna::UsunClick);
    connect(m_paragraph, &ParagraphPage::saveClicked, this, &TGlowna::Zapisz2Click);
    connect(m_paragraph, &ParagraphPage::testHereClicked, this, &TGlowna::TestTutajClick);
    connect(m_paragraph, &ParagraphPage::previewClicked, this, &TGlowna::PodgladClick);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Stan"));
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
    // Stands beside the hint line until the last write has landed, whatever the mouse shows.
    m_saving = new QLabel(QStringLiteral("Zapisywanie…"));
    m_saving->setObjectName(QStringLiteral("Zapisywanie"));
    m_status->addPermanentWidget(m_saving);
    m_saving->hide();
    connect(&m_session->saves(), &SaveQueue::started, m_saving, &QWidget::show);
    connect(&m_session->saves(), &SaveQueue::idle, m_saving, &QWidget::hide);

    m_hints = new HintTracker(this);
    connect(m_hints, &HintTracker::hintChanged, this, &TGlowna::AkcjeHint);

    watchFields();
    watchSpelling();
    connect(m_paragraph, &ParagraphPage::selectorAsks, m_game, &GamePages::selectorAsks);
    connect(m_paragraph, &ParagraphPage::selectorSettled, m_game, &GamePages::selectorSettled);
    m_recovery = recoverPages(*this, *m_session);
    m_game->setRecovery(m_recovery);
    m_toolKeys = toolWindowKeys(addEditorActions(*this, m_innerPageKeys));
    connect(m_pages, &QTabWidget::currentChanged, this, &TGlowna::fitTab);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
    m_find = findOverPages(*this, *m_session);
    m_find->resize(kClientWidth, kClientHeight);
    m_find->addActions(m_toolKeys);

    enableFields();
    connect(m_session, &GameSession::opened, this, &TGlowna::enableFields);
    connect(m_session, &GameSession::shownChanged, this, &TGlowna::enableFields);
    showStatus(kBegin);
}

void TGlowna::enableFields() {
    for (FieldPage* page : fieldPages())
        page->setEnabled(m_session->isOpen());
    // A paragraph's fields have a home in the file only while they show one.
    m_paragraph->setFieldsEnabled(!m_session->shownSection().empty());
}

bool TGlowna::gameOpen() {
    if (m_session->isOpen())
        return true;
    m_dialogs.information(this, kInformationCaption, kNoGame);
    return false;
}

TGlowna::~TGlowna() {
    // Closing the window takes the focus out of the boxes, which may still signal; nothing of
    // the window may run once its destruction has begun.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
        child->disconnect(m_game);
    }
    // The tools' windows use the pages, which go before them.
    delete m_preview;
    delete m_find;
    // The recovery works through pages that are about to go.
    delete m_recovery;
    m_recovery = nullptr;
    // The pages of the fourth tab use the host, which is an earlier child and so would go first.
    delete m_review;
}

std::array<FieldPage*, 3> TGlowna::fieldPages() const {
    return {m_settings, m_start, m_paragraph};
}

void TGlowna::watchFields() {
    m_game =
        new GamePages(*m_session, *m_host, {m_settings, m_start, m_paragraph, m_numbers}, this);
    m_unsaved = &m_game->unsaved();
    connect(m_unsaved, &UnsavedChanges::modifiedChanged, this, &TGlowna::updateCaption);
}

void TGlowna::watchSpelling() {
    m_spell = new SpellService(this);
    connect(m_session, &GameSession::opened, m_spell, &SpellService::setGame);
    connect(m_spell, &SpellService::writeFailed, this, [this](const QString& message) {
        m_dialogs.error(this, QString::fromLatin1(kErrorCaption), message);
    });
    // Why nothing is underlined yet (the dictionary loading) or at all (none installed); the
    // line goes when the dictionary has come.
    connect(m_spell, &SpellService::changed, this, [this, said = QString()]() mutable {
        const QString now = m_spell->unavailable();
        if (!now.isEmpty())
            showStatus(now);
        else if (!said.isEmpty() && m_status->currentMessage() == said)
            m_status->clearMessage();
        said = now;
    });
    for (FieldPage* page : fieldPages())
        attachSpelling(*page, m_spell);
}

void TGlowna::offerRecovery() {
    const RecoveryManager::Outcome outcome =
        m_session->isOpen() ? m_recovery->offer(m_session->path()) : m_recovery->offerAtStart();
    // Loading the paragraph on the way found nothing modified yet: the restored pages are kept
    // at once, not after the next keystroke.
    if (outcome == RecoveryManager::Outcome::Restored)
        m_recovery->update();
}

void TGlowna::updateCaption() {
    setWindowTitle((m_unsaved->anyModified() ? QStringLiteral("*") : QString()) + kCaption);
}

bool TGlowna::busy() const {
    return m_session->saves().busy();
}

QStringList TGlowna::paragraphNumbers() const {
    return m_numbers->numbers();
}

void TGlowna::setInfoWindow(QDialog* info) {
    m_info = info;
}

bool TGlowna::selectParagraph(const QString& number) {
    return m_game->select(number);
}

void TGlowna::showStatus(const QString& text) {
    m_status->showMessage(text);
}

bool TGlowna::guard(const std::function<void()>& body) {
    return guarded(this, m_dialogs, body);
}

void TGlowna::AkcjeHint(const QString& hint) {
    const QString text = longHint(hint);
    if (text.isEmpty())
        m_status->clearMessage();
    else
        m_status->showMessage(text);
}

void TGlowna::refuseCharacters(const QString& characters) {
    showStatus(QStringLiteral("Pominięto znaki, których nie można zapisać w pliku gry "
                              "(Windows-1250): %1")
                   .arg(characters));
}

void TGlowna::OdswiezNumery() {
    m_game->refreshNumbers();
}

void TGlowna::NowyClick() {
    guard([this] {
        if (!m_unsaved->mayReplace(Stake::Everything))
            return;
        // A cancelled dialog changes nothing: the fields stay those of the file still open.
        const QString path = m_dialogs.saveGameFile(this);
        if (path.isEmpty())
            return;
        m_game->create(path);
    });
}

void TGlowna::OtworzClick() {
    guard([this] {
        if (!m_unsaved->mayReplace(Stake::Everything))
            return;
        const QString path = m_dialogs.openGameFile(this);
        if (path.isEmpty())
            return;
        openGameFile(path);
        if (m_session->path() == path)
            offerRecovery();
    });
}

bool TGlowna::mayReplaceFields() {
    return m_unsaved->mayReplace(Stake::Everything);
}

bool TGlowna::mayReadFile() {
    // The same question: Tak saves first, Nie reads the file as it is, Anuluj stays.
    return m_unsaved->mayReplace(Stake::Everything);
}

void TGlowna::openGameFile(const QString& path) {
    m_session->waitForAll(); // they write to the file open until now
    guard([this, path] { m_game->open(path); });
}

void TGlowna::ImportujClick() {
    guard([this] {
        // The imported game replaces the one open, as Open does.
        if (mayReplaceFields())
            m_tools->importGame([this](const QString& path) { openGameFile(path); });
    });
}

void TGlowna::EksportujClick() {
    guard([this] {
        // Tak saves first, Nie exports the file as saved.
        if (m_session->isOpen() && !mayReadFile())
            return;
        m_tools->exportGame();
    });
}

// Save: the title block and the start screen.
void TGlowna::ZapiszClick() {
    if (gameOpen())
        m_game->saveTitleBlock(false);
}

// --- paragraph commands ---

// The load step: shows the paragraph the selector names.
void TGlowna::NumerParagrafuChange() {
    m_game->load(m_paragraph->selectorText());
}

void TGlowna::DodajClick() {
    guard([this] {
        if (!gameOpen())
            return;
        const std::optional<QString> number =
            m_dialogs.getText(this, QStringLiteral("Dodaj paragraf"),
                              QStringLiteral("Podaj numer nowego paragrafu"), 255);
        if (!number || number->isEmpty() || !m_session->isOpen())
            return;
        if (!encodable(*number)) {
            QString removed;
            onlyEncodable(*number, &removed);
            refuseCharacters(removed);
            return;
        }
        // A new section the player would never show ("007" is not its paragraph 7) is made only
        // when the author insists.
        const std::string section = toGame(*number);
        // A name the file cannot hold is refused by the store's own error first.
        profile_text::checkEntry(section, game::kKeyText, std::string());
        if (!game::plainNumber(section) && !hasSection(m_session->sections(), section) &&
            !m_dialogs.confirm(this, QStringLiteral("Dodaj paragraf"),
                               unplayableNumberText(*number) +
                                   QStringLiteral(" Dodać go mimo to?")))
            return;
        if (m_unsaved->mayReplace(Stake::Paragraph))
            m_game->add(*number);
    });
}

void TGlowna::UsunClick() {
    guard([this] {
        const QString number = m_paragraph->selectorText();
        if (!gameOpen() || number.isEmpty())
            return;
        if (!m_unsaved->mayReplace(Stake::Paragraph))
            return;
        m_session->waitForAll();
        if (!m_dialogs.confirm(this, QStringLiteral("Confirm"),
                               QStringLiteral("Czy chcesz na stałe usunąć paragraf o numerze: ") +
                                   number + QStringLiteral(" ?")))
            return;
        m_game->erase(number);
    });
}

// Save paragraph: the paragraph the fields show.
void TGlowna::Zapisz2Click() {
    if (gameOpen())
        m_game->saveParagraph(false);
}

// --- Test, Optimize, Build and Publish: their bodies are ToolCommands' ---

void TGlowna::TestClick() {
    guard([this] {
        if (gameOpen() && mayReadFile())
            m_tools->test();
    });
}

void TGlowna::TestTutajClick() {
    guard([this] {
        if (gameOpen() && mayReadFile())
            m_tools->testHere(m_unsaved->isModified(Page::Paragraph));
    });
}

void TGlowna::OptimClick() {
    guard([this] { m_tools->optimize(); });
}

void TGlowna::BudujClick() {
    guard([this] {
        if (gameOpen() && mayReadFile())
            m_tools->build(m_game->gameName());
    });
}

void TGlowna::PublikujClick() {
    guard([this] {
        if (gameOpen() && mayReadFile())
            m_tools->publish(m_game->gameName());
    });
}

// --- Information, Help, Exit ---

void TGlowna::InformacjeClick() {
    guard([this] {
        if (!m_info)
            m_info = new TInfo(m_dialogs, this);
        m_dialogs.execDialog(m_info);
    });
}

void TGlowna::PomocClick() {
    guard([this] {
        // Beside the editor, or in the installed kit's data folder.
        const QString file =
            qtPath(velmora::paths::dataFile(nativePath(m_executablePath), "Pomoc.html"));
        if (!QFileInfo::exists(file)) {
            m_dialogs.error(this, QString::fromLatin1(kErrorCaption),
                            QStringLiteral("Nie znaleziono pliku pomocy %1.").arg(file));
            return;
        }
        if (!m_help) {
            m_help = new HelpWindow(this);
            m_help->setInsert(QLatin1String(kCommandKeysMark), commandKeysHelp());
        }
        m_help->showTopics(file);
    });
}

// Exit: closing asks about unsaved fields (closeEvent).
void TGlowna::WyjscieClick() {
    close();
}

// --- the tools beside the pages ---

PreviewWindow* TGlowna::previewWindow() {
    if (!m_preview) {
        m_preview = previewOverPages(*this, *m_session);
        m_preview->adjustSize();
        // Save, find, Test and the others work from the preview as from the window.
        m_preview->addActions(m_toolKeys);
        m_preview->addActions(m_find->actions());
    }
    return m_preview;
}

void TGlowna::placeTool(QWidget* tool) {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        focus = m_paragraph->textBox();
    const QRect field(focus->mapToGlobal(QPoint(0, 0)), focus->size());
    if (!tool->isVisible() || tool->frameGeometry().intersects(field))
        placeBeside(*this, tool, field);
}

void TGlowna::keepToolsOff(const QWidget* field) {
    keepOffField(*this, m_find, field);
    keepOffField(*this, m_preview, field);
}

void TGlowna::PodgladClick() {
    if (!gameOpen())
        return;
    PreviewWindow* preview = previewWindow();
    preview->refresh();
    placeTool(preview);
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void TGlowna::reloadFromFile() {
    m_game->reload();
}

// --- tabs, size and closing ---

void TGlowna::showTab(Tab tab) {
    switch (tab) {
    case Tab::Settings:
        m_pages->setCurrentWidget(m_settings);
        break;
    case Tab::Start:
        m_pages->setCurrentWidget(m_start);
        break;
    case Tab::Paragraphs:
        m_pages->setCurrentWidget(m_paragraph);
        break;
    case Tab::Review:
        m_pages->setCurrentWidget(reviewTab());
        break;
    }
}

ReviewTab* TGlowna::reviewTab() {
    if (!m_review) {
        m_review = new ReviewTab;
        m_review->tabBar()->setAccessibleName(QStringLiteral("Strony zakładki"));
        m_pages->addTab(m_review, QStringLiteral("Sprawdzanie i mapa"));
    }
    return m_review;
}

void TGlowna::fitTab(int index) {
    const bool review = m_review && m_pages->widget(index) == m_review;
    for (QAction* key : m_innerPageKeys)
        key->setEnabled(review);
    if (!review) {
        if (width() != kClientWidth || height() != kClientHeight)
            m_reviewSize = size();
        setFixedSize(kClientWidth, kClientHeight);
        return;
    }
    QSize wanted = m_reviewSize.isValid() ? m_reviewSize : kReviewSize;
    QRect area;
    if (QScreen* screen = this->screen())
        area = screen->availableGeometry();
    if (area.isValid())
        wanted = wanted.boundedTo(area.size() - QSize(16, 48));
    setMinimumSize(kClientWidth, kClientHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(wanted.expandedTo(QSize(kClientWidth, kClientHeight)));
    if (area.isValid()) {
        // The grown window stays on the screen.
        QRect frame = frameGeometry();
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
        if (frame.topLeft() != frameGeometry().topLeft())
            move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
    }
}

void TGlowna::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_pages)
        return;
    m_toolbar->resize(width(), m_toolbar->height());
    m_pages->setGeometry(0, kPagesTop, width(), height() - kPagesTop - 25);
    m_status->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
}

void TGlowna::closeEvent(QCloseEvent* event) {
    if (m_unsaved->mayReplace(Stake::Everything)) {
        m_recovery->discard(); // answered for: saved, or dropped with "Nie"
        event->accept();
    } else
        event->ignore();
}

} // namespace velmora::editor
