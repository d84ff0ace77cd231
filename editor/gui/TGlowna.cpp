#include "TGlowna.h"

#include "Cp1250Input.h"
#include "EditorData.h"
#include "EditorDialogs.h"
#include "FilePath.h"
#include "FindPanel.h"
#include "GameFormat.h"
#include "GameText.h"
#include "Guard.h"
#include "HelpWindow.h"
#include "Hints.h"
#include "LatestJob.h"
#include "PageWidgets.h"
#include "ParagraphNumbers.h"
#include "ParagraphPage.h"
#include "Paths.h"
#include "PreviewWindow.h"
#include "RecoveryDialog.h"
#include "RecoveryManager.h"
#include "ReviewTab.h"
#include "SaveQueue.h"
#include "SpellFields.h"
#include "SpellService.h"
#include "Stamp.h"
#include "TInfo.h"
#include "TitleBlockPages.h"
#include "ToolCommands.h"
#include "UnsavedChanges.h"
#include "VelmoraVersion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <memory>

namespace ed = velmora::editor;
using namespace velmora::gui;

namespace velmora::editor {

namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 410;
constexpr int kPagesTop = 48;
constexpr int kStatusHeight = 19;
const QSize kReviewSize(960, 700); // the fourth tab's first size, where the screen allows
constexpr int kEditHeight = 21;
const QString kCaption = QStringLiteral("VelmoraZadev ") + QLatin1String(velmora::kVersion);
using Page = velmora::gui::UnsavedChanges::Page;
using Stake = velmora::gui::UnsavedChanges::Stake;
// The window's side of EditorHost: every service is the window's own.
class WindowHost final : public EditorHost {
public:
    explicit WindowHost(TGlowna& window) : EditorHost(&window), m_window(window) {}
    QString gameFilePath() const override { return m_window.gameFilePath(); }
    EditorDialogs& dialogs() override { return m_window.dialogs(); }
    bool guard(const std::function<void()>& body) override { return m_window.guard(body); }
    void showStatus(const QString& text) override { m_window.showStatus(text); }
    QString shownParagraph() const override { return m_window.shownParagraph(); }
    bool selectParagraph(const QString& number) override {
        return m_window.selectParagraph(number);
    }
    void showTab(Tab tab) override { m_window.showTab(tab); }
    bool mayReplaceFields() override { return m_window.mayReplaceFields(); }
    bool mayReadFile() override { return m_window.mayReadFile(); }
    void openGameFile(const QString& path) override { m_window.openGameFile(path); }
    void addReviewPage(QWidget* page, const QString& title) override {
        m_window.reviewTab()->addPage(page, title);
    }
    void showReviewPage(QWidget* page) override {
        m_window.showTab(Tab::Review);
        m_window.reviewTab()->setCurrentWidget(page);
    }

private:
    TGlowna& m_window;
};

// The find window's side of the window.
class WindowFind final : public FindHost {
public:
    explicit WindowFind(TGlowna& window) : m_window(window) {}
    QString gamePath() const override { return m_window.gameFilePath(); }
    bool askUnsaved() override {
        // The question waits for every queued save first; "Tak" saves and waits for the write.
        if (!m_window.mayReplaceFields())
            return false;
        m_window.waitForSaves();
        return true;
    }
    bool openMatch(const QString& section, const QString& field, int start, int length,
                   const QString& found) override {
        return m_window.openMatch(section, field, start, length, found);
    }
    void fileRewritten() override { m_window.reloadFromFile(); }

private:
    TGlowna& m_window;
};

// The preview's side of the window: the fields as they stand, unsaved edits included.
class WindowPreview final : public PreviewSource {
public:
    explicit WindowPreview(const TGlowna& window) : m_window(window) {}
    preview::Input previewFields() const override {
        ed::TitleBlock t;
        m_window.settingsPage()->values(t);
        const ed::Paragraph p = m_window.paragraphPage()->paragraph();
        preview::Input in;
        in.header = t.header;
        in.headerShown = t.headerShown;
        in.text = p.text;
        in.labels = p.labels;
        in.add = p.add;
        in.remove1 = p.remove1;
        in.remove2 = p.remove2;
        return in;
    }

private:
    const TGlowna& m_window;
};

// The field of `page` that shows the file's key `key` (FindReplace.h's spelling); nullptr when the
// page has none.
QWidget* fieldOfKey(const FieldPage& page, const QString& key) {
    const auto is = [&key](const char* name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    QString name = key;
    if (page.kind() == Page::Paragraph) {
        if (is(game::kKeyText))
            name = QStringLiteral("Tresc");
        else if (is(game::kKeyAdd))
            name = QStringLiteral("DodajPrzedmiot");
        else if (is(game::kKeyRemove1))
            name = QStringLiteral("PrzedmiotUsun1");
        else if (is(game::kKeyRemove2))
            name = QStringLiteral("PrzedmiotUsun2");
        else
            for (const char* label : game::kKeyChoiceLabels)
                if (is(label))
                    name = QLatin1String(label) + QLatin1Char('2');
    } else if (page.kind() == Page::TitleBlock) {
        if (is(game::kKeyName))
            name = QStringLiteral("NazwaGry");
        else if (is(game::kKeyAuthor))
            name = QStringLiteral("Copyrights");
        else if (is(game::kKeyPage))
            name = QStringLiteral("Strona");
        else if (is(game::kKeyMail))
            name = QStringLiteral("Mail");
    }
    for (QWidget* field : page.fields())
        if (field->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

// The window's side of the crash recovery: the pages' fields as the recovery file keeps them.
class WindowRecovery final : public RecoveryHost {
public:
    explicit WindowRecovery(TGlowna& window) : m_window(window) {}

    QString recoveryGamePath() const override { return m_window.gameFilePath(); }

    std::vector<recovery::Page> modifiedPages() const override {
        std::vector<recovery::Page> pages;
        // The paragraph first: the offer names the pages in this order.
        const std::array<FieldPage*, 3> order = {m_window.paragraphPage(), m_window.settingsPage(),
                                                 m_window.startPage()};
        for (FieldPage* page : order) {
            if (!m_window.unsaved().isModified(page->kind()))
                continue;
            recovery::Page kept{kindOf(page->kind()), {}, {}};
            if (kept.kind == recovery::PageKind::Paragraph) {
                // Fields that show no paragraph of the file have no place to be saved to.
                if (m_window.shownParagraph().isEmpty())
                    continue;
                kept.paragraph = m_window.shownParagraph().toStdString();
            }
            const QStringList values = page->snapshot();
            for (qsizetype i = 0; i < values.size(); ++i)
                kept.fields.push_back(
                    {page->keys()[static_cast<std::size_t>(i)], fileValue(page, i, values[i]), {}});
            pages.push_back(std::move(kept));
        }
        return pages;
    }

    bool openGameForRecovery(const QString& gamePath) override {
        if (gamePath == m_window.gameFilePath())
            return true;
        if (!m_window.mayReplaceFields())
            return false;
        // A game that is gone opens as a new one of that path: nothing is written until a save.
        m_window.openGameFile(gamePath);
        return m_window.gameFilePath() == gamePath;
    }

    void applyRecoveredPage(const recovery::Page& page) override {
        FieldPage* target = nullptr;
        for (FieldPage* candidate : m_window.fieldPages())
            if (kindOf(candidate->kind()) == page.kind)
                target = candidate;
        if (page.kind == recovery::PageKind::Paragraph &&
            !m_window.selectParagraph(QString::fromStdString(page.paragraph)))
            return;
        QStringList values = target->snapshot();
        for (const recovery::Field& field : page.fields) {
            const auto& keys = target->keys();
            const auto at = std::find(keys.begin(), keys.end(), field.key);
            if (at == keys.end())
                continue;
            const auto i = static_cast<qsizetype>(at - keys.begin());
            QString value = QString::fromStdString(field.value);
            if (qobject_cast<QCheckBox*>(target->fields()[i]))
                value = value == QLatin1String("0") ? QString() : QStringLiteral("1");
            values[i] = value;
        }
        // The guard compares the fields with the file: what differs counts as modified.
        target->restore(values);
        m_window.unsaved().recheck();
    }

private:
    static recovery::PageKind kindOf(Page page) {
        switch (page) {
        case Page::TitleBlock:
            return recovery::PageKind::Settings;
        case Page::Start:
            return recovery::PageKind::Start;
        case Page::Paragraph:
            break;
        }
        return recovery::PageKind::Paragraph;
    }
    // A field's value as the file writes it: a check box is "1" or "0".
    static std::string fileValue(const FieldPage* page, qsizetype i, const QString& value) {
        if (qobject_cast<const QCheckBox*>(page->fields()[i]))
            return value.isEmpty() ? "0" : "1";
        return value.toStdString();
    }

    TGlowna& m_window;
};

QFrame* separator(QWidget* parent, int left) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(left, 8, 2, 25);
    return line;
}

} // namespace

TGlowna::TGlowna(EditorDialogs& dialogs, const QString& executablePath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_dialogs(dialogs), m_executablePath(executablePath) {
    setObjectName(QStringLiteral("Glowna"));
    setWindowTitle(kCaption);
    setFixedSize(kClientWidth, kClientHeight);
    m_stamp = [] { return longStamp(QLocale(), QDateTime::currentDateTime()); };

    m_validator = new Cp1250Validator(this);
    connect(m_validator, &Cp1250Validator::refused, this, &TGlowna::refuseCharacters);
    m_saves = new SaveQueue(this);
    m_numbers = new ParagraphNumbers(this);
    m_host = new WindowHost(*this);

    buildToolbar();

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
    for (FieldPage* page : fieldPages())
        connect(page, &FieldPage::refused, this, &TGlowna::refuseCharacters);
    connect(m_paragraph, &ParagraphPage::selectorAsks, this, &TGlowna::selectorAsks);
    connect(m_paragraph, &ParagraphPage::addClicked, this, &TGlowna::DodajClick);
    connect(m_paragraph, &ParagraphPage::deleteClicked, this, &TGlowna::UsunClick);
    connect(m_paragraph, &ParagraphPage::saveClicked, this, &TGlowna::Zapisz2Click);
    connect(m_paragraph, &ParagraphPage::testHereClicked, this, &TGlowna::TestTutajClick);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Stan"));
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
    // Stands beside the hint line until the last write has landed, whatever the mouse shows.
    m_saving = new QLabel(QStringLiteral("Zapisywanie…"));
    m_saving->setObjectName(QStringLiteral("Zapisywanie"));
    m_status->addPermanentWidget(m_saving);
    m_saving->hide();
    connect(m_saves, &SaveQueue::started, m_saving, &QWidget::show);
    connect(m_saves, &SaveQueue::idle, m_saving, &QWidget::hide);

    m_hints = new HintTracker(this);
    connect(m_hints, &HintTracker::hintChanged, this, &TGlowna::AkcjeHint);

    watchFields();
    watchSpelling();
    watchRecovery();
    buildKeys();
    connect(m_pages, &QTabWidget::currentChanged, this, &TGlowna::fitTab);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
    buildTools();
}

TGlowna::~TGlowna() {
    // Closing the window takes the focus out of the boxes, which may still signal; nothing of
    // the window may run once its destruction has begun.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The tools' windows use the hosts, which go before the children.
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

void TGlowna::setShown(const QString& number) {
    const bool changed = number != m_shown;
    m_shown = number;
    if (changed)
        emit m_host->paragraphSelected(number);
}

void TGlowna::watchFields() {
    m_unsaved = new UnsavedChanges(m_dialogs, this);
    for (FieldPage* page : fieldPages())
        m_unsaved->watch(
            page->kind(), [page] { return page->snapshot(); }, page->fields());
    const auto fileOpen = [this] { return !m_path->text().isEmpty(); };
    m_unsaved->setSave(Page::TitleBlock, fileOpen, [this] { return saveTitleBlock(true); });
    m_unsaved->setSave(
        Page::Paragraph, [this] { return !m_path->text().isEmpty() && !m_shown.isEmpty(); },
        [this] { return saveParagraph(true); });
    // Leaving the paragraph waits for its save; everything else waits for every save.
    m_unsaved->setBeforeAsking([this](Stake stake) {
        if (stake == Stake::Paragraph)
            m_saves->waitFor(m_paragraphSave);
        else
            m_saves->waitForAll();
    });
    m_unsaved->setParagraphName([this] { return m_shown; });
    connect(m_unsaved, &UnsavedChanges::modifiedChanged, this, &TGlowna::updateCaption);
    // The boxes showed other texts while their lists were replaced.
    connect(m_numbers, &ParagraphNumbers::listReplaced, m_unsaved, &UnsavedChanges::recheck);
}

void TGlowna::watchSpelling() {
    m_spell = new SpellService(this);
    connect(m_host, &EditorHost::currentFileChanged, m_spell, &SpellService::setGame);
    connect(m_spell, &SpellService::writeFailed, this, [this](const QString& message) {
        m_dialogs.error(this, QString::fromLatin1(kErrorCaption), message);
    });
    // Why nothing is underlined: no dictionary installed.
    connect(m_spell, &SpellService::changed, this, [this] {
        if (!m_spell->unavailable().isEmpty())
            showStatus(m_spell->unavailable());
    });
    // Every text the reader sees; the page's address and the e-mail are no words.
    const std::array<std::string, 2> skipped = {game::kKeyPage, game::kKeyMail};
    for (FieldPage* page : fieldPages())
        for (qsizetype i = 0; i < page->fields().size(); ++i) {
            QWidget* field = page->fields()[i];
            if (std::find(skipped.begin(), skipped.end(),
                          page->keys()[static_cast<std::size_t>(i)]) != skipped.end())
                continue;
            if (auto* line = qobject_cast<QLineEdit*>(field))
                attachSpelling(line, m_spell);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
                attachSpelling(text, m_spell);
        }
}

void TGlowna::watchRecovery() {
    m_recoveryHost = std::make_unique<WindowRecovery>(*this);
    m_recovery = new RecoveryManager(*m_recoveryHost, this, this);
    m_recovery->setAsker([this](const RecoveryManager::Offer& offer) {
        RecoveryDialog dialog(offer.text, offer.differences, this);
        return m_dialogs.execDialog(&dialog) == QDialog::Accepted
                   ? RecoveryManager::Answer::Restore
                   : RecoveryManager::Answer::Discard;
    });
    // A copy that cannot be written leaves the typing in the fields: said, never in the way.
    connect(m_recovery, &RecoveryManager::writeFailed, this, [this](const QString& message) {
        showStatus(QStringLiteral("Nie można zapisać kopii niezapisanych zmian: %1").arg(message));
    });
    connect(m_host, &EditorHost::currentFileChanged, m_recovery, &RecoveryManager::update);
    for (FieldPage* page : fieldPages())
        for (QWidget* field : page->fields()) {
            if (auto* line = qobject_cast<QLineEdit*>(field))
                connect(line, &QLineEdit::textChanged, m_recovery, &RecoveryManager::noteEdit);
            else if (auto* box = qobject_cast<QComboBox*>(field))
                connect(box, &QComboBox::editTextChanged, m_recovery, &RecoveryManager::noteEdit);
            else if (auto* check = qobject_cast<QCheckBox*>(field))
                connect(check, &QCheckBox::toggled, m_recovery, &RecoveryManager::noteEdit);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
                connect(text, &QPlainTextEdit::textChanged, m_recovery, &RecoveryManager::noteEdit);
        }
}

void TGlowna::offerRecovery() {
    const RecoveryManager::Outcome outcome =
        m_path->text().isEmpty() ? m_recovery->offerAtStart() : m_recovery->offer(m_path->text());
    // Loading the paragraph on the way found nothing modified yet: the restored pages are kept
    // at once, not after the next keystroke.
    if (outcome == RecoveryManager::Outcome::Restored)
        m_recovery->update();
}

void TGlowna::updateCaption() {
    setWindowTitle((m_unsaved->anyModified() ? QStringLiteral("*") : QString()) + kCaption);
}

void TGlowna::buildKeys() {
    const auto key = [this](QKeySequence sequence, auto handler) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
        return shortcut;
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_pages->currentWidget() == m_paragraph)
            Zapisz2Click();
        else
            ZapiszClick();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_N), &TGlowna::NowyClick);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), &TGlowna::OtworzClick);
    key(QKeySequence(Qt::Key_F9), &TGlowna::TestClick);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F9), &TGlowna::TestTutajClick);
    key(QKeySequence(Qt::Key_F4), [this] {
        // In a number box F4 still opens its list, as it does in every drop-down.
        QWidget* focus = QApplication::focusWidget();
        auto* box = qobject_cast<QComboBox*>(focus);
        if (!box && focus)
            box = qobject_cast<QComboBox*>(focus->parentWidget());
        if (box && isAncestorOf(box)) {
            box->showPopup();
            return;
        }
        PodgladClick();
    });
    // The window's tabs from anywhere in the window: the fourth tab's inner pages would take
    // these keys for themselves when the focus is in them.
    const auto stepTab = [this](int step) {
        const int count = m_pages->count();
        m_pages->setCurrentIndex((m_pages->currentIndex() + step + count) % count);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Tab), [stepTab] { stepTab(1); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [stepTab] { stepTab(-1); });
    // The fourth tab's inner pages, while it is in front; elsewhere the fields keep these keys.
    m_innerPageKeys = {
        key(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { m_review->step(1); }),
        key(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { m_review->step(-1); })};
    for (QShortcut* shortcut : m_innerPageKeys)
        shortcut->setEnabled(false);
}

void TGlowna::buildTools() {
    m_findHost = std::make_unique<WindowFind>(*this);
    m_find = new FindPanel(*m_findHost, this);
    m_find->setWindowFlags(Qt::Tool);
    m_find->setWindowTitle(QStringLiteral("Znajdź i zamień"));
    m_find->resize(kClientWidth, kClientHeight);
    placeBeside(m_find);
    m_find->hide();
    // Ctrl+F, Ctrl+H, F3 and Shift+F3 work in this window too, whatever has the focus.
    addActions(m_find->actions());
    connect(m_host, &EditorHost::currentFileChanged, m_find, &FindPanel::gameChanged);

    m_previewSource = std::make_unique<WindowPreview>(*this);
    connect(m_paragraph, &ParagraphPage::previewClicked, this, &TGlowna::PodgladClick);
    // The text box's changes reach the preview through its document; the other fields it shows
    // are followed here.
    for (FieldPage* page :
         {static_cast<FieldPage*>(m_settings), static_cast<FieldPage*>(m_paragraph)})
        for (QWidget* field : page->fields()) {
            if (auto* line = qobject_cast<QLineEdit*>(field))
                connect(line, &QLineEdit::textChanged, this, &TGlowna::refreshPreview);
            else if (auto* check = qobject_cast<QCheckBox*>(field))
                connect(check, &QCheckBox::toggled, this, &TGlowna::refreshPreview);
        }
    connect(m_host, &EditorHost::paragraphSelected, this, &TGlowna::refreshPreview);
}

void TGlowna::placeBeside(QWidget* tool) const {
    QPoint at = frameGeometry().topRight() + QPoint(8, 0);
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.x() + tool->width() > area.right())
            at.setX(std::max(area.left(), area.right() - tool->width()));
    }
    tool->move(at);
}

PreviewWindow* TGlowna::previewWindow() {
    if (!m_preview) {
        m_preview = new PreviewWindow(*m_paragraph->textBox(), *m_previewSource, this);
        connect(m_preview, &PreviewWindow::refused, this, &TGlowna::refuseCharacters);
        m_preview->adjustSize();
        placeBeside(m_preview);
    }
    return m_preview;
}

void TGlowna::refreshPreview() {
    if (m_preview && m_preview->isVisible())
        m_preview->refresh();
}

void TGlowna::PodgladClick() {
    PreviewWindow* preview = previewWindow();
    preview->refresh();
    preview->show();
    preview->raise();
    preview->activateWindow();
}

bool TGlowna::openMatch(const QString& section, const QString& key, int start, int length,
                        const QString& found) {
    if (m_path->text().isEmpty())
        return false;
    FieldPage* page = nullptr;
    if (section.compare(QLatin1String(game::kSectionMain), Qt::CaseInsensitive) == 0) {
        page = m_settings;
    } else {
        bool numeric = false;
        const int number = section.toInt(&numeric);
        if (!numeric)
            return false;
        if (number == 0) {
            page = m_start;
        } else {
            if (!selectParagraph(section))
                return false;
            page = m_paragraph;
        }
    }
    m_pages->setCurrentWidget(page);
    raise();
    activateWindow();
    QWidget* field = fieldOfKey(*page, key);
    if (!field)
        return true;
    field->setFocus();
    const auto place = [&](const QString& text) {
        if (start >= 0 && text.mid(start, length) == found)
            return start;
        return found.isEmpty() ? -1 : static_cast<int>(text.indexOf(found));
    };
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        const int at = place(line->text());
        if (at >= 0)
            line->setSelection(at, static_cast<int>(found.size()));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
        const int at = place(box->toPlainText());
        if (at >= 0) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(at);
            cursor.setPosition(at + static_cast<int>(found.size()), QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
            box->ensureCursorVisible();
        }
    }
    return true;
}

void TGlowna::reloadFromFile() {
    m_saves->waitForAll();
    guard([this] {
        if (m_path->text().isEmpty())
            return;
        const ed::TitleBlock t = ed::readTitleBlock(m_store);
        m_settings->setValues(t);
        m_start->setValues(t);
        m_unsaved->markUnchanged(Page::TitleBlock);
        m_unsaved->markUnchanged(Page::Start);
        OdswiezNumery();
        if (!m_shown.isEmpty()) {
            m_paragraph->setValues(ed::readParagraph(m_store, toGame(m_shown)));
            m_unsaved->markUnchanged(Page::Paragraph);
        }
    });
    emit m_host->gameFileWritten();
}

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
        m_pages->addTab(m_review, QStringLiteral("Sprawdzanie i mapa"));
    }
    return m_review;
}

void TGlowna::fitTab(int index) {
    const bool review = m_review && m_pages->widget(index) == m_review;
    for (QShortcut* shortcut : m_innerPageKeys)
        shortcut->setEnabled(review);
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

void TGlowna::buildToolbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Narzedzia"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setGeometry(0, 0, kClientWidth, 41);
    m_toolbar = bar;

    struct Button {
        const char* name;
        int left;
        QString hint;
        void (TGlowna::*handler)();
    };
    const Button buttons[] = {
        {"Nowy", 8, QStringLiteral("Nowy|Tworzy nowy plik"), &TGlowna::NowyClick},
        {"Otworz", 40, QStringLiteral("Otwórz|Otwiera wybrany plik do edycji"),
         &TGlowna::OtworzClick},
        {"Zapisz", 72, QStringLiteral("Zapisz|Zapisuje zmiany do pliku"), &TGlowna::ZapiszClick},
        {"Importuj", 104,
         QStringLiteral("Importuj…|Tworzy nową grę z opowieści Twee 3 albo z gry w JSON-ie"),
         &TGlowna::ImportujClick},
        {"Eksportuj", 132,
         QStringLiteral("Eksportuj…|Zapisuje grę jako opowieść Twee 3 albo jako JSON"),
         &TGlowna::EksportujClick},
        {"Test", 172, QStringLiteral("Testuj|Uruchamia grę w celach testowych"),
         &TGlowna::TestClick},
        {"Optim", 212,
         QStringLiteral("Optymalizuj|Optymalizuje plik (zalecane użycie po skończenu gry)"),
         &TGlowna::OptimClick},
        {"Buduj", 244, QStringLiteral("Buduj|Tworzy gotową do dystrybucji grę"),
         &TGlowna::BudujClick},
        {"Publikuj", 272,
         QStringLiteral("Publikuj|Zapisuje grę jako jedną stronę WWW, grywalną w przeglądarce"),
         &TGlowna::PublikujClick},
        {"Informacje", 312,
         QStringLiteral("Informacje|Wyświetla informacje o autorze i wersji programu"),
         &TGlowna::InformacjeClick},
        {"Pomoc", 344, QStringLiteral("Pomoc|Wyświetla listę tematów pomocy"),
         &TGlowna::PomocClick},
        {"Wyjscie", 384, QStringLiteral("Wyjście|Zamyka program"), &TGlowna::WyjscieClick},
    };
    for (const Button& b : buttons) {
        QToolButton* button = toolButton(bar, b.name, b.hint, b.left, 8, 25, 25);
        connect(button, &QToolButton::clicked, this, b.handler);
    }
    for (int left : {164, 204, 304, 376})
        separator(bar, left);

    m_path = new QLineEdit(bar);
    m_path->setObjectName(QStringLiteral("NazwaPliku"));
    m_path->setGeometry(416, 10, 169, kEditHeight);
    m_path->setReadOnly(true);
    m_path->setFocusPolicy(Qt::NoFocus);
    m_path->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette grey = m_path->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    grey.setColor(QPalette::Text, grey.color(QPalette::Disabled, QPalette::Text));
    m_path->setPalette(grey);
    setHint(m_path, QStringLiteral("|Ścieżka aktualnie edytowanego pliku"));
}

// --- the window's services ---

QString TGlowna::gameFilePath() const {
    return m_path->text();
}

QString TGlowna::gameName() const {
    ed::TitleBlock t;
    m_settings->values(t);
    return fromGame(t.name);
}

std::string TGlowna::currentPath() const {
    return velmora::gui::nativePath(m_path->text());
}

QString TGlowna::executableFolder() const {
    QString folder = QFileInfo(m_executablePath).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::toNativeSeparators(folder);
}

bool TGlowna::busy() const {
    return m_saves->busy();
}

void TGlowna::waitForSaves() {
    m_saves->waitForAll();
}

QStringList TGlowna::paragraphNumbers() const {
    return m_numbers->numbers();
}

void TGlowna::setInfoWindow(QDialog* info) {
    m_info = info;
}

void TGlowna::setStampSource(std::function<QString()> stamp) {
    m_stamp = std::move(stamp);
}

bool TGlowna::selectParagraph(const QString& number) {
    if (number == m_shown)
        return !number.isEmpty();
    if (m_path->text().isEmpty() || number.isEmpty())
        return false;
    if (!m_unsaved->mayReplace(Stake::Paragraph))
        return false;
    m_paragraph->setSelectorText(number);
    loadParagraph(number);
    return m_shown == number;
}

void TGlowna::selectorAsks(const QString& number, bool picked) {
    // Nothing to load: the author is still typing, or no file is open.
    if (m_path->text().isEmpty() || number.isEmpty())
        return;
    if (number == m_shown && (!picked || !m_unsaved->isModified(Page::Paragraph))) {
        m_paragraph->setSelectorText(number);
        return;
    }
    if (!m_unsaved->mayReplace(Stake::Paragraph)) {
        m_paragraph->setSelectorText(m_shown); // the selector names the paragraph still on screen
        return;
    }
    m_paragraph->setSelectorText(number);
    loadParagraph(number);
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
    m_numbers->refresh(m_store.ReadSections());
}

// --- game file commands ---

void TGlowna::NowyClick() {
    guard([this] {
        if (!m_unsaved->mayReplace(Stake::Everything))
            return;
        // A cancelled dialog changes nothing: the fields stay those of the file still open.
        const QString path = m_dialogs.saveGameFile(this);
        if (path.isEmpty())
            return;
        m_path->setText(path);
        m_store.Create(currentPath());
        m_numbers->hideFromTargets(); // the eight drop-downs lose their lists, the selector not
        for (FieldPage* page : fieldPages())
            page->clear();
        m_paragraph->setSelectorText(QString());
        setShown(QString());
        m_unsaved->markAllUnchanged();
        emit m_host->currentFileChanged(path);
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
        if (m_path->text() == path)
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
    m_saves->waitForAll(); // they write to the file open until now
    guard([this, path] {
        // The file is read and parsed off the UI thread (a long game takes a while); the fields
        // and lists are then filled from what the store holds.
        struct Read {
            ed::TitleBlock titleBlock;
            QStringList numbers;
        };
        const std::string file = velmora::gui::nativePath(path);
        const Read read = velmora::gui::runWhileAnswering([file] {
            const ProfileStore store(file);
            return Read{ed::readTitleBlock(store), ParagraphNumbers::listOf(store.ReadSections())};
        });
        m_path->setText(path);
        m_store.Create(currentPath());
        m_settings->setValues(read.titleBlock);
        m_start->setValues(read.titleBlock);
        m_numbers->refreshFromList(read.numbers);
        m_paragraph->setSelectorText(QString());
        setShown(QString());
        m_unsaved->markAllUnchanged();
        emit m_host->currentFileChanged(path);
    });
}

void TGlowna::ImportujClick() {
    guard([this] {
        // The imported game replaces the one open, as Open does.
        if (!mayReplaceFields())
            return;
        const std::optional<ImportedGame> imported = velmora::gui::importCommand(this, m_dialogs);
        if (!imported)
            return;
        openGameFile(imported->path);
        showReport(
            this, m_dialogs, QStringLiteral("Import"),
            QStringLiteral("Gra zapisana w pliku %1. ").arg(imported->path) +
                (imported->report.isEmpty()
                     ? QStringLiteral("Cała opowieść zmieściła się w grze.")
                     : QStringLiteral("Co nie pasowało do gry (%1):").arg(imported->report.size())),
            imported->report);
    });
}

void TGlowna::EksportujClick() {
    guard([this] {
        if (m_path->text().isEmpty()) {
            m_dialogs.information(this, kInformationCaption,
                                  QStringLiteral("Otwórz najpierw plik gry, który chcesz "
                                                 "wyeksportować."));
            return;
        }
        // Tak saves first, Nie exports the file as saved.
        if (!mayReadFile())
            return;
        m_saves->waitForAll();
        velmora::gui::exportCommand(this, m_dialogs, m_path->text());
    });
}

// Save: the title block and the start screen.
void TGlowna::ZapiszClick() {
    saveTitleBlock(false);
}

bool TGlowna::saveTitleBlock(bool wait) {
    bool saved = false;
    guard([this, wait, &saved] {
        if (m_path->text().isEmpty())
            return;
        ed::TitleBlock t;
        m_settings->values(t);
        m_start->values(t);
        saved = save(ed::titleBlockEntries(t, toGame(m_stamp())), {Page::TitleBlock, Page::Start},
                     QStringLiteral("Zapisano ustawienia gry i paragraf startowy"), wait);
    });
    return saved;
}

bool TGlowna::save(std::vector<ProfileEntry> entries, std::vector<Page> pages,
                   const QString& message, bool wait) {
    // An entry that cannot stand in the file is refused now, with the fields still unsaved.
    std::vector<std::string> sections;
    for (const ProfileEntry& e : entries) {
        profile_text::checkEntry(e.section, e.key, e.value);
        if (std::find(sections.begin(), sections.end(), e.section) == sections.end())
            sections.push_back(e.section);
    }
    for (Page page : pages)
        m_unsaved->markUnchanged(page);
    const std::string path = currentPath();
    auto wrote = std::make_shared<bool>(false);
    const std::uint64_t ticket = m_saves->start(
        [path, entries = std::move(entries)] { ProfileStore(path).WriteEntries(entries); },
        [this, pages, message, wrote](const std::exception_ptr& error) {
            if (error) {
                guard([&error] { std::rethrow_exception(error); });
                for (Page page : pages)
                    m_unsaved->markNotSaved(page);
                m_recovery->update();
                return;
            }
            *wrote = true;
            showStatus(message);
            m_recovery->update();
            emit m_host->gameFileWritten();
        },
        std::move(sections));
    if (std::find(pages.begin(), pages.end(), Page::Paragraph) != pages.end())
        m_paragraphSave = ticket;
    if (!wait)
        return true;
    m_saves->waitFor(ticket);
    return *wrote;
}

// --- paragraph commands ---

// The load step: shows the paragraph the selector names.
void TGlowna::NumerParagrafuChange() {
    loadParagraph(m_paragraph->selectorText());
}

void TGlowna::loadParagraph(const QString& number) {
    guard([this, number] {
        if (m_path->text().isEmpty() || number.isEmpty())
            return;
        // A save of this paragraph still being written is waited for.
        m_saves->waitForSection(toGame(number));
        m_paragraph->setValues(ed::readParagraph(m_store, toGame(number)));
        m_unsaved->markUnchanged(Page::Paragraph);
        setShown(number);
        m_recovery->update();
    });
}

void TGlowna::DodajClick() {
    guard([this] {
        const std::optional<QString> number =
            m_dialogs.getText(this, QStringLiteral("Dodaj paragraf"),
                              QStringLiteral("Podaj numer nowego paragrafu"), 255);
        if (!number || number->isEmpty())
            return;
        if (m_path->text().isEmpty())
            return;
        if (!encodable(*number)) {
            QString removed;
            onlyEncodable(*number, &removed);
            refuseCharacters(removed);
            return;
        }
        if (!m_unsaved->mayReplace(Stake::Paragraph))
            return;
        m_saves->waitForAll();
        const std::string section = toGame(*number);
        // An existing paragraph is only selected: writing "Text" would empty its text.
        const bool exists = !ed::addParagraph(m_store, section);
        OdswiezNumery();
        m_paragraph->setSelectorText(*number);
        loadParagraph(*number);
        if (!exists)
            emit m_host->gameFileWritten();
    });
}

void TGlowna::UsunClick() {
    guard([this] {
        const QString number = m_paragraph->selectorText();
        if (m_path->text().isEmpty() || number.isEmpty())
            return;
        if (!m_unsaved->mayReplace(Stake::Paragraph))
            return;
        m_saves->waitForAll();
        if (!m_dialogs.confirm(this, QStringLiteral("Confirm"),
                               QStringLiteral("Czy chcesz na stałe usunąć paragraf o numerze: ") +
                                   number + QStringLiteral(" ?")))
            return;
        m_store.EraseSection(toGame(number));
        OdswiezNumery();
        m_paragraph->setSelectorText(QString());
        // The fields still show what the paragraph held, but no paragraph of the file.
        setShown(QString());
        m_unsaved->markUnchanged(Page::Paragraph);
        m_recovery->update();
        emit m_host->gameFileWritten();
    });
}

// Save paragraph: the paragraph the fields show.
void TGlowna::Zapisz2Click() {
    saveParagraph(false);
}

bool TGlowna::saveParagraph(bool wait) {
    bool saved = false;
    guard([this, wait, &saved] {
        const QString number = m_shown;
        if (m_path->text().isEmpty() || number.isEmpty())
            return;
        saved = save(ed::paragraphEntries(toGame(number), m_paragraph->paragraph()),
                     {Page::Paragraph}, QStringLiteral("Zapisano paragraf %1").arg(number), wait);
    });
    return saved;
}

// --- Test, Optimize and Build ---

void TGlowna::TestClick() {
    guard([this] {
        if (!mayReadFile())
            return;
        m_saves->waitForAll(); // the player reads what was saved
        velmora::gui::testCommand(m_dialogs, executableFolder(), m_path->text());
    });
}

void TGlowna::TestTutajClick() {
    guard([this] {
        if (m_path->text().isEmpty() || !mayReadFile())
            return;
        m_saves->waitForAll();
        const QString number = m_shown;
        bool numeric = false;
        number.toInt(&numeric);
        if (!numeric) {
            m_dialogs.information(this, kInformationCaption,
                                  QStringLiteral("Wybierz najpierw paragraf o numerze, od "
                                                 "którego ma się zacząć test."));
            return;
        }
        const std::optional<QString> inventory = m_dialogs.getText(
            this, QStringLiteral("Testuj od paragrafu %1").arg(number),
            QStringLiteral("Ekwipunek na początku testu (może być pusty):"), 32767);
        if (!inventory)
            return;
        if (!ed::hasSection(m_store.ReadSections(), toGame(number)))
            m_dialogs.information(this, kInformationCaption,
                                  QStringLiteral("Paragrafu %1 nie ma jeszcze w pliku: gra "
                                                 "pokaże pusty paragraf.")
                                      .arg(number));
        else if (m_unsaved->isModified(Page::Paragraph))
            m_dialogs.information(this, kInformationCaption,
                                  QStringLiteral("Zmiany w paragrafie %1 nie są jeszcze "
                                                 "zapisane: gra pokaże go takim, jaki jest w "
                                                 "pliku.")
                                      .arg(number));
        velmora::gui::testCommand(m_dialogs, executableFolder(), m_path->text(),
                                  velmora::gui::startOptions(number, *inventory));
    });
}

void TGlowna::OptimClick() {
    guard([this] {
        velmora::gui::optimizeCommand(this, m_dialogs, m_path->text(), *m_saves,
                                      [this] { emit m_host->gameFileWritten(); });
    });
}

void TGlowna::BudujClick() {
    guard([this] {
        if (!mayReadFile())
            return;
        m_saves->waitForAll(); // the copy holds every save
        velmora::gui::buildCommand(this, m_dialogs, executableFolder(), m_path->text(), gameName(),
                                   m_buildFolder);
    });
}

void TGlowna::PublikujClick() {
    guard([this] {
        if (!mayReadFile())
            return;
        m_saves->waitForAll();
        velmora::gui::publishCommand(this, m_dialogs, m_path->text(), gameName(), m_buildFolder);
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
        const QString file = velmora::gui::qtPath(
            velmora::paths::dataFile(velmora::gui::nativePath(m_executablePath), "Pomoc.html"));
        if (!QFileInfo::exists(file)) {
            m_dialogs.error(this, QString::fromLatin1(kErrorCaption),
                            QStringLiteral("Nie znaleziono pliku pomocy %1.").arg(file));
            return;
        }
        if (!m_help)
            m_help = new HelpWindow(this);
        m_help->showTopics(file);
    });
}

// Exit: closing asks about unsaved fields (closeEvent).
void TGlowna::WyjscieClick() {
    close();
}

} // namespace velmora::editor
