#include "TGlowna.h"

#include "ButtonIcons.h"
#include "Cp1250Input.h"
#include "EditorData.h"
#include "EditorDialogs.h"
#include "GameText.h"
#include "Guard.h"
#include "HelpWindow.h"
#include "Hints.h"
#include "Paths.h"
#include "SaveQueue.h"
#include "Stamp.h"
#include "TInfo.h"
#include "ToolCommands.h"
#include "UnsavedChanges.h"
#include "VelmoraVersion.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <limits>
#include <memory>

namespace ed = velmora::editor;
using namespace velmora::gui;

namespace velmora::gui {

// The list of paragraph numbers as the eight number drop-downs see it: the one list, or nothing
// after New has emptied their lists (the selector keeps the list itself).
class SwitchableList : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setShown(bool shown) {
        if (shown == m_shown)
            return;
        m_shown = shown;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int, const QModelIndex&) const override { return m_shown; }

private:
    bool m_shown = true;
};

} // namespace velmora::gui

namespace velmora::editor {

namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 410;
constexpr int kPagesTop = 48;
constexpr int kStatusHeight = 19;
const QSize kReviewSize(960, 700); // the fourth tab's first size, where the screen allows
const QString kCaption = QStringLiteral("VelmoraZadev ") + QLatin1String(velmora::kVersion);
using Page = velmora::gui::UnsavedChanges::Page;
using Stake = velmora::gui::UnsavedChanges::Stake;
constexpr int kEditHeight = 21;
constexpr int kFixedLineHeight = 16; // the header and logo lines stand 16 apart, like screen rows

QFont fixedFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

const std::array<QString, 4> kOrdinalsMale = {QStringLiteral("Pierwszy"), QStringLiteral("Drugi"),
                                              QStringLiteral("Trzeci"), QStringLiteral("Czwarty")};
const std::array<QString, 4> kOrdinalsDative = {
    QStringLiteral("pierwszemu"), QStringLiteral("drugiemu"), QStringLiteral("trzeciemu"),
    QStringLiteral("czwartemu")};
const std::array<QString, 10> kLogoOrdinals = {
    QStringLiteral("Pierwsza"), QStringLiteral("Druga"), QStringLiteral("Trzecia"),
    QStringLiteral("Czwarta"),  QStringLiteral("Piąta"), QStringLiteral("Szósta"),
    QStringLiteral("Siódma"),   QStringLiteral("Ósma"),  QStringLiteral("Dziewiąta"),
    QStringLiteral("Dziesiąta")};

QGroupBox* group(QWidget* parent, const char* name, const QString& title, QRect rect) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(rect);
    // The caption sits on the frame's top line, so the contents keep the places they were laid
    // out at, whatever the desktop style does with group captions.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 2px; }"));
    return box;
}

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
    m_numbers = new QStringListModel(this);
    m_targetList = new SwitchableList(this);
    m_targetList->setSourceModel(m_numbers);

    buildToolbar();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Zakladki"));
    m_pages->setGeometry(0, kPagesTop, kClientWidth, 337);
    const std::array<std::pair<const char*, QString>, 3> tabs = {{
        {"Glowne", QStringLiteral("Ustawienia gry")},
        {"Paragraf0", QStringLiteral("Paragraf startowy")},
        {"Paragrafy", QStringLiteral("Paragrafy")},
    }};
    std::array<QWidget*, 3>& sheets = m_sheets;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        sheets[i] = new QWidget;
        sheets[i]->setObjectName(QLatin1String(tabs[i].first));
        m_pages->addTab(sheets[i], tabs[i].second);
    }
    buildSettingsTab(sheets[0]);
    buildStartTab(sheets[1]);
    buildParagraphTab(sheets[2]);
    m_pages->setCurrentIndex(0);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Stan"));
    m_status->setSizeGripEnabled(false);
    m_status->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);

    m_hints = new HintTracker(this);
    connect(m_hints, &HintTracker::hintChanged, this, &TGlowna::AkcjeHint);

    watchFields();
    buildKeys();
    connect(m_pages, &QTabWidget::currentChanged, this, &TGlowna::fitTab);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

TGlowna::~TGlowna() {
    // Closing the window takes the focus out of the boxes, which may still signal; nothing of
    // the window may run once its destruction has begun.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TGlowna::setSelectorText(const QString& text) {
    const QSignalBlocker block(m_selector);
    const int item = text.isEmpty() ? -1 : m_selector->findText(text);
    if (item >= 0)
        m_selector->setCurrentIndex(item);
    m_selector->setEditText(text);
}

void TGlowna::setShown(const QString& number) {
    const bool changed = number != m_shown;
    m_shown = number;
    if (changed)
        emit paragraphSelected(number);
}

void TGlowna::watchFields() {
    m_unsaved = new UnsavedChanges(m_dialogs, this);
    QList<QWidget*> title = {m_author, m_name, m_page, m_mail, m_headerShown};
    for (QLineEdit* line : m_header)
        title << line;
    m_unsaved->watch(
        Page::TitleBlock,
        [this] {
            QStringList v = {m_author->text(), m_name->text(), m_page->text(), m_mail->text(),
                             m_headerShown->isChecked() ? QStringLiteral("1") : QString()};
            for (QLineEdit* line : m_header)
                v << line->text();
            return v;
        },
        title);
    QList<QWidget*> start;
    for (QLineEdit* line : m_logo)
        start << line;
    for (int i = 0; i < 4; ++i)
        start << m_startLabels[i] << m_startTargets[i];
    m_unsaved->watch(
        Page::Start,
        [this] {
            QStringList v;
            for (QLineEdit* line : m_logo)
                v << line->text();
            for (int i = 0; i < 4; ++i)
                v << m_startLabels[i]->text() << m_startTargets[i]->currentText();
            return v;
        },
        start);
    QList<QWidget*> paragraph = {m_text, m_add, m_remove1, m_remove2};
    for (int i = 0; i < 4; ++i)
        paragraph << m_labels[i] << m_targets[i];
    m_unsaved->watch(
        Page::Paragraph,
        [this] {
            QStringList v = {m_text->text(), m_add->text(), m_remove1->text(), m_remove2->text()};
            for (int i = 0; i < 4; ++i)
                v << m_labels[i]->text() << m_targets[i]->currentText();
            return v;
        },
        paragraph);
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
}

void TGlowna::updateCaption() {
    setWindowTitle((m_unsaved->anyModified() ? QStringLiteral("*") : QString()) + kCaption);
}

void TGlowna::buildKeys() {
    const auto key = [this](QKeySequence sequence, auto handler) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_pages->currentWidget() == m_sheets[2])
            Zapisz2Click();
        else
            ZapiszClick();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_N), &TGlowna::NowyClick);
    key(QKeySequence(Qt::CTRL | Qt::Key_O), &TGlowna::OtworzClick);
    key(QKeySequence(Qt::Key_F9), &TGlowna::TestClick);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F9), &TGlowna::TestTutajClick);
}

void TGlowna::showTab(Tab tab) {
    switch (tab) {
    case Tab::Settings:
    case Tab::Start:
    case Tab::Paragraphs:
        m_pages->setCurrentWidget(m_sheets[static_cast<std::size_t>(tab)]);
        break;
    case Tab::Review:
        m_pages->setCurrentWidget(reviewPages());
        break;
    }
}

QTabWidget* TGlowna::reviewPages() {
    if (!m_review) {
        m_review = new QTabWidget;
        m_review->setObjectName(QStringLiteral("Przeglad"));
        m_review->setDocumentMode(true);
        m_pages->addTab(m_review, QStringLiteral("Sprawdzanie i mapa"));
    }
    return m_review;
}

void TGlowna::fitTab(int index) {
    const bool review = m_review && m_pages->widget(index) == m_review;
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
    if (m_unsaved->mayReplace(Stake::Everything))
        event->accept();
    else
        event->ignore();
}

QToolButton* TGlowna::toolButton(QWidget* parent, const char* name, const QString& hint, int left,
                                 int top, int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus); // reachable with Tab; a click leaves the focus
    button->setGeometry(left, top, width, height);
    button->setIcon(buttonIcon(QLatin1String(name), std::min(width, height) - 5));
    button->setIconSize(QSize(std::min(width, height) - 5, std::min(width, height) - 5));
    setHint(button, hint);
    return button;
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
        {"Test", 112, QStringLiteral("Testuj|Uruchamia grę w celach testowych"),
         &TGlowna::TestClick},
        {"Optim", 152,
         QStringLiteral("Optymalizuj|Optymalizuje plik (zalecane użycie po skończenu gry)"),
         &TGlowna::OptimClick},
        {"Buduj", 184, QStringLiteral("Buduj|Tworzy gotową do dystrybucji grę"),
         &TGlowna::BudujClick},
        {"Publikuj", 212,
         QStringLiteral("Publikuj|Zapisuje grę jako jedną stronę WWW, grywalną w przeglądarce"),
         &TGlowna::PublikujClick},
        {"Informacje", 252,
         QStringLiteral("Informacje|Wyświetla informacje o autorze i wersji programu"),
         &TGlowna::InformacjeClick},
        {"Pomoc", 284, QStringLiteral("Pomoc|Wyświetla listę tematów pomocy"),
         &TGlowna::PomocClick},
        {"Wyjscie", 324, QStringLiteral("Wyjście|Zamyka program"), &TGlowna::WyjscieClick},
    };
    for (const Button& b : buttons) {
        QToolButton* button = toolButton(bar, b.name, b.hint, b.left, 8, 25, 25);
        connect(button, &QToolButton::clicked, this, b.handler);
    }
    for (int left : {104, 144, 244, 316})
        separator(bar, left);

    m_path = new QLineEdit(bar);
    m_path->setObjectName(QStringLiteral("NazwaPliku"));
    m_path->setGeometry(356, 10, 229, kEditHeight);
    m_path->setReadOnly(true);
    m_path->setFocusPolicy(Qt::NoFocus);
    m_path->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette grey = m_path->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    grey.setColor(QPalette::Text, grey.color(QPalette::Disabled, QPalette::Text));
    m_path->setPalette(grey);
    setHint(m_path, QStringLiteral("|Ścieżka aktualnie edytowanego pliku"));
}

QLineEdit* TGlowna::edit(QWidget* parent, const char* name, const QString& hint, bool fixed) {
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setMaxLength(std::numeric_limits<int>::max()); // no field limits its length
    line->setValidator(m_validator);
    if (fixed) {
        line->setFont(fixedFont());
        line->setFrame(false);
        line->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(mid); padding: "
                                           "0px 1px; background: palette(base); }"));
    }
    setHint(line, QLatin1Char('|') + hint);
    return line;
}

QComboBox* TGlowna::numberBox(QWidget* parent, const char* name, const QString& hint) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr); // no completion: every typed character is the author's own
    box->setMaxVisibleItems(16);
    box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    box->setValidator(m_validator);
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true); // lists of thousands of paragraphs open at once
    box->setModel(m_targetList);
    setHint(box, QLatin1Char('|') + hint);
    return box;
}

void TGlowna::buildSettingsTab(QWidget* page) {
    auto place = [](QLineEdit* line, int top, int width) {
        line->setGeometry(8, top, width, kEditHeight);
    };
    m_author =
        edit(group(page, "Prawa", QStringLiteral("Prawa autorskie"), {8, 8, 281, 49}), "Copyrights",
             QStringLiteral("Prawa autorskie wyświetlane w okienku informacji"), false);
    place(m_author, 20, 265);
    m_name = edit(group(page, "Nazwa", QStringLiteral("Nazwa gry"), {296, 8, 281, 49}), "NazwaGry",
                  QStringLiteral("Nazwa gry widoczna na pasku tytułowym głównego okna i w okienku "
                                 "Informacje"),
                  false);
    place(m_name, 20, 265);
    m_page =
        edit(group(page, "grupa3", QStringLiteral("Strona WWW autora"), {8, 56, 281, 49}), "Strona",
             QStringLiteral("Strona WWW autora, wyświetlana po kliknięciu linku w okienku "
                            "Informacje"),
             false);
    place(m_page, 20, 265);
    m_mail = edit(group(page, "grupa4", QStringLiteral("E-mail autora"), {296, 56, 281, 49}),
                  "Mail", QStringLiteral("E-mail autora"), false);
    place(m_mail, 20, 265);

    QGroupBox* header = group(page, "Naglowek", QStringLiteral("Nagłówek"), {8, 104, 569, 105});
    m_headerShown = new QCheckBox(QStringLiteral("Nagłówek obecny"), header);
    m_headerShown->setObjectName(QStringLiteral("NaglowekJest"));
    m_headerShown->setGeometry(8, 18, 553, 17);
    m_headerShown->setChecked(true);
    const std::array<QString, 3> lines = {QStringLiteral("Pierwsza"), QStringLiteral("Druga"),
                                          QStringLiteral("Trzecia")};
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "Naglowek" + QByteArray::number(i + 1);
        m_header[i] = edit(header, name.constData(),
                           lines[i] + QStringLiteral(" linia wyświetlanego nad każdym paragrafem "
                                                     "nagłówka"),
                           true);
        m_header[i]->setGeometry(8, 40 + 16 * i, 553, kFixedLineHeight);
    }
}

void TGlowna::buildChoices(QWidget* group, std::array<QLineEdit*, 4>& labels,
                           std::array<QComboBox*, 4>& targets, const char* suffix,
                           const std::array<QString, 4>& labelHints) {
    static const std::array<const char*, 4> names = {"Pierwsza", "Druga", "Trzecia", "Czwarta"};
    for (int i = 0; i < 4; ++i) {
        const int top = 16 + 24 * i;
        const QByteArray label = QByteArray(names[i]) + suffix;
        labels[i] = edit(group, label.constData(), labelHints[i], false);
        labels[i]->setGeometry(16, top, 369, kEditHeight);
        auto* arrow = new QLabel(QStringLiteral(">>>"), group);
        QFont bold = arrow->font();
        bold.setBold(true);
        arrow->setFont(bold);
        arrow->setGeometry(424, top, 40, kEditHeight);
        const QByteArray target = QByteArray(names[i]) + "Nr" + suffix;
        targets[i] = numberBox(
            group, target.constData(),
            QStringLiteral("Numer paragrafu odpowiadający %1 wyborowi").arg(kOrdinalsDative[i]));
        targets[i]->setGeometry(472, top, 81, kEditHeight);
    }
}

void TGlowna::buildStartTab(QWidget* page) {
    QGroupBox* logo = group(page, "Logo", QStringLiteral("Logo"), {8, 0, 569, 193});
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "Linia" + QByteArray::number(i + 1);
        m_logo[i] =
            edit(logo, name.constData(),
                 kLogoOrdinals[i] + QStringLiteral(" linia loga widocznego w ekranie głównym gry"),
                 true);
        m_logo[i]->setGeometry(8, 16 + 16 * i, 553, kFixedLineHeight);
    }
    QGroupBox* choices =
        group(page, "DrogiWyboru", QStringLiteral("Wyjścia z sytuacji"), {8, 184, 569, 121});
    choices->setAutoFillBackground(true); // it stands over the foot of the logo group
    std::array<QString, 4> hints;
    for (int i = 0; i < 4; ++i)
        hints[i] = kOrdinalsMale[i] + QStringLiteral(" wybór dostępny w menu głównym");
    buildChoices(choices, m_startLabels, m_startTargets, "", hints);
}

void TGlowna::buildParagraphTab(QWidget* page) {
    m_selector = numberBox(page, "NumerParagrafu", QStringLiteral("Numer paragrafu do edycji"));
    m_selector->setModel(m_numbers); // the selector keeps its list through New
    m_selector->setGeometry(8, 0, 81, kEditHeight);
    connect(m_selector->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { selectorAsks(text, false); });
    // A pick from the list (mouse or arrow key).
    connect(m_selector, &QComboBox::activated, this,
            [this] { selectorAsks(m_selector->currentText(), true); });

    connect(toolButton(page, "Dodaj", QStringLiteral("Dodaj|Dodaje nowy pusty paragraf"), 96, 0, 23,
                       22),
            &QToolButton::clicked, this, &TGlowna::DodajClick);
    connect(toolButton(page, "Usun", QStringLiteral("Usuń|Usuwa cały paragraf wraz z zawartością"),
                       120, 0, 23, 22),
            &QToolButton::clicked, this, &TGlowna::UsunClick);
    connect(toolButton(page, "Zapisz2",
                       QStringLiteral("Zapisz|Zapisuje zmiany dokonane w danym paragrafie "
                                      "(zalecane użycie po każdej zmianie)"),
                       144, 0, 23, 22),
            &QToolButton::clicked, this, &TGlowna::Zapisz2Click);
    QToolButton* here =
        toolButton(page, "TestTutaj",
                   QStringLiteral("Testuj stąd (Shift+F9)|Uruchamia grę od tego paragrafu z "
                                  "podanym ekwipunkiem"),
                   176, 0, 121, 22);
    here->setIcon(buttonIcon(QStringLiteral("Test"), 16));
    here->setIconSize(QSize(16, 16));
    here->setText(QStringLiteral("Testuj stąd…"));
    here->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(here, &QToolButton::clicked, this, &TGlowna::TestTutajClick);

    QGroupBox* text = group(page, "grupa2", QStringLiteral("Treść paragrafu"), {8, 24, 569, 105});
    m_text = new ParagraphTextEdit(text);
    m_text->setObjectName(QStringLiteral("Tresc"));
    m_text->setFont(fixedFont());
    m_text->setGeometry(8, 20, 553, 73);
    setHint(m_text, QStringLiteral("|Treść danego paragrafu"));
    connect(m_text, &ParagraphTextEdit::refused, this, &TGlowna::refuseCharacters);

    QGroupBox* add =
        group(page, "EwkipunekDodaj", QStringLiteral("Ewkipunek - dodaj"), {8, 128, 273, 57});
    m_add =
        edit(add, "DodajPrzedmiot", QStringLiteral("Przedmioty do dodania do ekwipunku"), false);
    m_add->setGeometry(8, 24, 257, kEditHeight);
    QGroupBox* remove =
        group(page, "EkwipunekUsun", QStringLiteral("Ewkipunek - usuń 1 i 2"), {288, 128, 289, 57});
    m_remove1 = edit(remove, "PrzedmiotUsun1",
                     QStringLiteral("Pierwszy przedmiot do usunięcia z ekwipunku"), false);
    m_remove1->setGeometry(8, 24, 137, kEditHeight);
    m_remove2 = edit(remove, "PrzedmiotUsun2",
                     QStringLiteral("Drugi przedmiot do usunięcia z ekwipunku"), false);
    m_remove2->setGeometry(152, 24, 129, kEditHeight);

    QGroupBox* choices =
        group(page, "grupa1", QStringLiteral("Wyjścia z sytuacji"), {8, 184, 569, 121});
    std::array<QString, 4> hints;
    for (int i = 0; i < 4; ++i)
        hints[i] = kOrdinalsMale[i] + QStringLiteral(" wybór dostępny w danym paragrafie");
    buildChoices(choices, m_labels, m_targets, "2", hints);
}

// --- the window's services ---

QString TGlowna::gameFilePath() const {
    return m_path->text();
}

std::string TGlowna::currentPath() const {
    return QFile::encodeName(m_path->text()).toStdString();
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
    return m_numbers->stringList();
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
    setSelectorText(number);
    NumerParagrafuChange();
    return m_shown == number;
}

void TGlowna::selectorAsks(const QString& number, bool picked) {
    // Nothing to load: the author is still typing, or no file is open.
    if (m_path->text().isEmpty() || number.isEmpty())
        return;
    if (number == m_shown && (!picked || !m_unsaved->isModified(Page::Paragraph))) {
        setSelectorText(number);
        return;
    }
    if (!m_unsaved->mayReplace(Stake::Paragraph)) {
        setSelectorText(m_shown); // the selector names the paragraph still on screen
        return;
    }
    setSelectorText(number);
    NumerParagrafuChange();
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

std::vector<QComboBox*> TGlowna::listBoxes() const {
    return {m_startTargets[0], m_targets[0],      m_startTargets[1],
            m_targets[1],      m_startTargets[2], m_targets[2],
            m_startTargets[3], m_targets[3],      m_selector};
}

void TGlowna::OdswiezNumery() {
    const std::vector<std::string> list = ed::paragraphList(m_store.ReadSections());
    QStringList items;
    items.reserve(static_cast<qsizetype>(list.size()));
    for (const std::string& name : list)
        items.push_back(fromGame(name));

    // Replacing a list must not change what the boxes show.
    const std::vector<QComboBox*> boxes = listBoxes();
    std::vector<QString> texts;
    for (QComboBox* box : boxes)
        texts.push_back(box->currentText());
    m_numbers->setStringList(items);
    m_targetList->setShown(true);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QSignalBlocker block(boxes[i]);
        boxes[i]->setCurrentIndex(-1);
        boxes[i]->setEditText(texts[i]);
    }
    setSelectorText(texts.back());
    // The boxes showed other texts while their lists were replaced.
    m_unsaved->recheck();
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
        for (QLineEdit* line : {m_author, m_name, m_page, m_mail})
            line->clear();
        for (QLineEdit* line : m_header)
            line->clear();
        for (QLineEdit* line : m_logo)
            line->clear();
        for (auto* labels : {&m_startLabels, &m_labels})
            for (QLineEdit* line : *labels)
                line->clear();
        for (QLineEdit* line : {m_add, m_remove1, m_remove2})
            line->clear();
        m_text->clear();
        m_targetList->setShown(false); // the eight drop-downs lose their lists, the selector not
        for (QComboBox* box : listBoxes())
            box->setEditText(QString());
        setSelectorText(QString());
        setShown(QString());
        m_unsaved->markAllUnchanged();
        emit currentFileChanged(path);
    });
}

void TGlowna::OtworzClick() {
    guard([this] {
        if (!m_unsaved->mayReplace(Stake::Everything))
            return;
        const QString path = m_dialogs.openGameFile(this);
        if (!path.isEmpty())
            openGameFile(path);
    });
}

bool TGlowna::mayReplaceFields() {
    return m_unsaved->mayReplace(Stake::Everything);
}

void TGlowna::openGameFile(const QString& path) {
    m_saves->waitForAll(); // they write to the file open until now
    guard([this, path] {
        m_path->setText(path);
        m_store.Create(currentPath());
        const ed::TitleBlock t = ed::readTitleBlock(m_store);
        m_author->setText(fromGame(t.author));
        m_name->setText(fromGame(t.name));
        m_page->setText(fromGame(t.page));
        m_mail->setText(fromGame(t.mail));
        for (int i = 0; i < 3; ++i)
            m_header[i]->setText(fromGame(t.header[i]));
        m_headerShown->setChecked(t.headerShown);
        for (int i = 0; i < 10; ++i)
            m_logo[i]->setText(fromGame(t.logo[i]));
        for (int i = 0; i < 4; ++i)
            m_startLabels[i]->setText(fromGame(t.labels[i]));
        for (int i = 0; i < 4; ++i)
            m_startTargets[i]->setEditText(fromGame(t.targets[i]));
        OdswiezNumery();
        setSelectorText(QString());
        setShown(QString());
        m_unsaved->markAllUnchanged();
        emit currentFileChanged(path);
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
        t.author = toGame(m_author->text());
        t.name = toGame(m_name->text());
        t.page = toGame(m_page->text());
        t.mail = toGame(m_mail->text());
        for (int i = 0; i < 3; ++i)
            t.header[i] = toGame(m_header[i]->text());
        t.headerShown = m_headerShown->isChecked();
        for (int i = 0; i < 10; ++i)
            t.logo[i] = toGame(m_logo[i]->text());
        for (int i = 0; i < 4; ++i)
            t.labels[i] = toGame(m_startLabels[i]->text());
        for (int i = 0; i < 4; ++i)
            t.targets[i] = toGame(m_startTargets[i]->currentText());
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
                return;
            }
            *wrote = true;
            showStatus(message);
            emit gameFileWritten();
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
    guard([this] {
        const QString number = m_selector->currentText();
        if (m_path->text().isEmpty() || number.isEmpty())
            return;
        // A save of this paragraph still being written is waited for.
        m_saves->waitForSection(toGame(number));
        const ed::Paragraph p = ed::readParagraph(m_store, toGame(number));
        m_text->setText(fromGame(p.text));
        m_add->setText(fromGame(p.add));
        m_remove1->setText(fromGame(p.remove1));
        m_remove2->setText(fromGame(p.remove2));
        for (int i = 0; i < 4; ++i)
            m_labels[i]->setText(fromGame(p.labels[i]));
        for (int i = 0; i < 4; ++i)
            m_targets[i]->setEditText(fromGame(p.targets[i]));
        m_unsaved->markUnchanged(Page::Paragraph);
        setShown(number);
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
        setSelectorText(*number);
        NumerParagrafuChange();
        if (!exists)
            emit gameFileWritten();
    });
}

void TGlowna::UsunClick() {
    guard([this] {
        const QString number = m_selector->currentText();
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
        setSelectorText(QString());
        // The fields still show what the paragraph held, but no paragraph of the file.
        setShown(QString());
        m_unsaved->markUnchanged(Page::Paragraph);
        emit gameFileWritten();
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
        ed::Paragraph p;
        p.text = toGame(m_text->text());
        p.add = toGame(m_add->text());
        p.remove1 = toGame(m_remove1->text());
        p.remove2 = toGame(m_remove2->text());
        for (int i = 0; i < 4; ++i)
            p.labels[i] = toGame(m_labels[i]->text());
        for (int i = 0; i < 4; ++i)
            p.targets[i] = toGame(m_targets[i]->currentText());
        saved = save(ed::paragraphEntries(toGame(number), p), {Page::Paragraph},
                     QStringLiteral("Zapisano paragraf %1").arg(number), wait);
    });
    return saved;
}

// --- Test, Optimize and Build ---

void TGlowna::TestClick() {
    m_saves->waitForAll(); // the player reads what was saved
    guard([this] { velmora::gui::testCommand(m_dialogs, executableFolder(), m_path->text()); });
}

void TGlowna::TestTutajClick() {
    m_saves->waitForAll();
    guard([this] {
        if (m_path->text().isEmpty())
            return;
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
                                      [this] { emit gameFileWritten(); });
    });
}

void TGlowna::BudujClick() {
    m_saves->waitForAll(); // the copy holds every save
    guard([this] {
        velmora::gui::buildCommand(this, m_dialogs, executableFolder(), m_path->text(),
                                   m_name->text(), m_buildFolder);
    });
}

void TGlowna::PublikujClick() {
    m_saves->waitForAll();
    guard([this] {
        velmora::gui::publishCommand(this, m_dialogs, m_path->text(), m_name->text(),
                                     m_buildFolder);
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
            QFile::decodeName(velmora::paths::dataFile(
                                  QFile::encodeName(m_executablePath).toStdString(), "Pomoc.html")
                                  .c_str());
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
