#include "TGlowna.h"

#include "ButtonIcons.h"
#include "Cp1250Input.h"
#include "EditorData.h"
#include "EditorDialogs.h"
#include "GameText.h"
#include "Guard.h"
#include "HelpWindow.h"
#include "Hints.h"
#include "Stamp.h"
#include "TInfo.h"
#include "ToolCommands.h"

#include <QAbstractItemView>
#include <QCheckBox>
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
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <limits>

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

namespace {

constexpr int kClientWidth = 593;
constexpr int kClientHeight = 410;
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
    setWindowTitle(QStringLiteral("VelmoraZadev 1.00"));
    setFixedSize(kClientWidth, kClientHeight);
    m_stamp = [] { return longStamp(QLocale(), QDateTime::currentDateTime()); };

    m_validator = new Cp1250Validator(this);
    connect(m_validator, &Cp1250Validator::refused, this, &TGlowna::refuseCharacters);
    m_numbers = new QStringListModel(this);
    m_targetList = new SwitchableList(this);
    m_targetList->setSourceModel(m_numbers);

    buildToolbar();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Zakladki"));
    m_pages->setGeometry(0, 48, kClientWidth, 337);
    const std::array<std::pair<const char*, QString>, 3> tabs = {{
        {"Glowne", QStringLiteral("Ustawienia gry")},
        {"Paragraf0", QStringLiteral("Paragraf startowy")},
        {"Paragrafy", QStringLiteral("Paragrafy")},
    }};
    std::array<QWidget*, 3> sheets{};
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
    m_status->setGeometry(0, kClientHeight - 19, kClientWidth, 19);

    m_hints = new HintTracker(this);
    connect(m_hints, &HintTracker::hintChanged, this, &TGlowna::AkcjeHint);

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
    m_selectorText = text;
    m_selector->setEditText(text);
}

QToolButton* TGlowna::toolButton(QWidget* parent, const char* name, const QString& hint, int left,
                                 int top, int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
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
        {"Informacje", 224,
         QStringLiteral("Informacje|Wyświetla informacje o autorze i wersji programu"),
         &TGlowna::InformacjeClick},
        {"Pomoc", 256, QStringLiteral("Pomoc|Wyświetla listę tematów pomocy"),
         &TGlowna::PomocClick},
        {"Wyjscie", 296, QStringLiteral("Wyjście|Zamyka program"), &TGlowna::WyjscieClick},
    };
    for (const Button& b : buttons) {
        QToolButton* button = toolButton(bar, b.name, b.hint, b.left, 8, 25, 25);
        connect(button, &QToolButton::clicked, this, b.handler);
    }
    for (int left : {104, 144, 216, 288})
        separator(bar, left);

    m_path = new QLineEdit(bar);
    m_path->setObjectName(QStringLiteral("NazwaPliku"));
    m_path->setGeometry(328, 10, 257, kEditHeight);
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
    connect(m_selector->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_selectorText = text;
        NumerParagrafuChange();
    });
    // A pick from the list (mouse or arrow key). The box also reports a pick when it loses the
    // focus with a text that its list holds: that changes nothing and must not load again, or
    // it would throw away what the fields hold.
    connect(m_selector, &QComboBox::activated, this, [this] {
        if (m_selector->currentText() == m_selectorText)
            return;
        m_selectorText = m_selector->currentText();
        NumerParagrafuChange();
    });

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

QStringList TGlowna::paragraphNumbers() const {
    return m_numbers->stringList();
}

void TGlowna::setInfoWindow(QDialog* info) {
    m_info = info;
}

void TGlowna::setStampSource(std::function<QString()> stamp) {
    m_stamp = std::move(stamp);
}

void TGlowna::selectParagraph(const QString& number) {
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
}

// --- game file commands ---

void TGlowna::NowyClick() {
    guard([this] {
        const QString path = m_dialogs.saveGameFile(this);
        if (!path.isEmpty()) {
            m_path->setText(path);
            m_store.Create(currentPath());
        }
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
        if (!path.isEmpty())
            emit currentFileChanged(path);
    });
}

void TGlowna::OtworzClick() {
    guard([this] {
        const QString path = m_dialogs.openGameFile(this);
        if (!path.isEmpty())
            openGameFile(path);
    });
}

void TGlowna::openGameFile(const QString& path) {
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
        emit currentFileChanged(path);
    });
}

void TGlowna::ZapiszClick() {
    guard([this] {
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
        m_store.WriteEntries(ed::titleBlockEntries(t, toGame(m_stamp())));
        emit gameFileWritten();
    });
}

// --- paragraph commands ---

void TGlowna::NumerParagrafuChange() {
    guard([this] {
        const QString number = m_selector->currentText();
        if (m_path->text().isEmpty() || number.isEmpty())
            return;
        const ed::Paragraph p = ed::readParagraph(m_store, toGame(number));
        m_text->setText(fromGame(p.text));
        m_add->setText(fromGame(p.add));
        m_remove1->setText(fromGame(p.remove1));
        m_remove2->setText(fromGame(p.remove2));
        for (int i = 0; i < 4; ++i)
            m_labels[i]->setText(fromGame(p.labels[i]));
        for (int i = 0; i < 4; ++i)
            m_targets[i]->setEditText(fromGame(p.targets[i]));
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
        const std::string section = toGame(*number);
        // An existing paragraph is only selected: writing "Text" would empty its text.
        const bool exists = ed::hasSection(m_store.ReadSections(), section);
        if (!exists)
            m_store.WriteString(section, velmora::game::kKeyText, "");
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
        if (!m_dialogs.confirm(this, QStringLiteral("Confirm"),
                               QStringLiteral("Czy chcesz na stałe usunąć paragraf o numerze: ") +
                                   number + QStringLiteral(" ?")))
            return;
        m_store.EraseSection(toGame(number));
        OdswiezNumery();
        setSelectorText(QString());
        emit gameFileWritten();
    });
}

void TGlowna::Zapisz2Click() {
    guard([this] {
        const QString number = m_selector->currentText();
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
        m_store.WriteEntries(ed::paragraphEntries(toGame(number), p));
        emit gameFileWritten();
    });
}

// --- Test, Optimize and Build ---

void TGlowna::TestClick() {
    guard([this] { velmora::gui::testCommand(m_dialogs, executableFolder(), m_path->text()); });
}

void TGlowna::OptimClick() {
    guard([this] { velmora::gui::optimizeCommand(this, m_dialogs, m_path->text()); });
}

void TGlowna::BudujClick() {
    guard([this] {
        velmora::gui::buildCommand(this, m_dialogs, executableFolder(), m_path->text(),
                                   m_name->text(), m_buildFolder);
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
        const QString file = executableFolder() + QStringLiteral("Pomoc.html");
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

void TGlowna::WyjscieClick() {
    close();
}
