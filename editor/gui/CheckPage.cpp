#include "CheckPage.h"

#include "Counted.h"
#include "Cp1250.h"
#include "EditorHost.h"
#include "FilePath.h"
#include "GameFormat.h"
#include "GameScan.h"
#include "GameText.h"
#include "LatestJob.h"
#include "PageWidgets.h"
#include "ProfileStore.h"
#include "Spelling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <variant>

using velmora::editor::EditorHost;
using velmora::editor::setInputName;

namespace {

using velmora::check::Finding;
using velmora::check::Severity;

using velmora::counted;
using velmora::gui::fromGame;

// Columns of the list.
enum Column { Kind, Paragraph, Line, Message, Rule };

} // namespace

CheckPage::CheckPage(EditorHost& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("Sprawdzanie"));

    m_check = new QToolButton(this);
    m_check->setObjectName(QStringLiteral("Sprawdz"));
    m_check->setText(QStringLiteral("Sprawdź grę"));
    m_check->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_check->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_check->setToolTip(QStringLiteral("Sprawdź grę"));
    m_check->setStatusTip(QStringLiteral(
        "Sprawdza zapisany plik gry: cele wyborów, osiągalność paragrafów, długość treści"));
    m_check->setMinimumWidth(120);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Podsumowanie"));

    // How the list is ordered and which findings it shows.
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("Kolejnosc"));
    m_order->addItems({QStringLiteral("Kolejność w pliku"), QStringLiteral("Błędy najpierw"),
                       QStringLiteral("Według paragrafu"), QStringLiteral("Według reguły")});
    m_order->setToolTip(QStringLiteral("Kolejność uwag"));
    setInputName(m_order, m_order->toolTip());
    m_severity = new QComboBox(this);
    m_severity->setObjectName(QStringLiteral("PokazRodzaj"));
    m_severity->addItems({QStringLiteral("Wszystkie"), QStringLiteral("Tylko błędy"),
                          QStringLiteral("Tylko ostrzeżenia")});
    m_severity->setToolTip(QStringLiteral("Rodzaj pokazywanych uwag"));
    setInputName(m_severity, m_severity->toolTip());
    m_rule = new QComboBox(this);
    m_rule->setObjectName(QStringLiteral("PokazRegule"));
    m_rule->setToolTip(QStringLiteral("Reguła pokazywanych uwag"));
    setInputName(m_rule, m_rule->toolTip());
    m_rule->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_paragraph = new QLineEdit(this);
    m_paragraph->setObjectName(QStringLiteral("PokazParagraf"));
    m_paragraph->setPlaceholderText(QStringLiteral("Paragraf…"));
    m_paragraph->setToolTip(QStringLiteral("Pokazuje tylko uwagi paragrafu o tym numerze"));
    setInputName(m_paragraph, QStringLiteral("Paragraf uwag"));
    m_paragraph->setClearButtonEnabled(true);
    m_paragraph->setMaximumWidth(110);

    m_spelling = new QCheckBox(QStringLiteral("Pisownia"), this);
    m_spelling->setObjectName(QStringLiteral("Pisownia"));
    m_spelling->setChecked(true);
    m_spelling->setToolTip(QStringLiteral("Sprawdza też pisownię tekstów gry (reguła „pisownia”)"));
    m_spelling->setVisible(false);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Uwagi"));
    m_list->setAccessibleName(QStringLiteral("Uwagi"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Rodzaj"), QStringLiteral("Paragraf"),
                             QStringLiteral("Wiersz"), QStringLiteral("Opis"),
                             QStringLiteral("Reguła")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(Message, QHeaderView::Stretch);
    m_list->setColumnWidth(Kind, 112);
    m_list->setColumnWidth(Paragraph, 62);
    m_list->setColumnWidth(Line, 48);
    m_list->setColumnWidth(Rule, 120);
    m_list->setStatusTip(
        QStringLiteral("Dwukrotne kliknięcie pokazuje miejsce, którego dotyczy uwaga"));

    // Messages are longer than the list is wide: the current one is shown whole below it.
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("Szczegoly"));
    m_detail->setAccessibleName(QStringLiteral("Cała uwaga"));
    m_detail->setMinimumHeight(60);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setFrameShape(QFrame::StyledPanel);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(m_check);
    top->addWidget(m_summary, 1);
    column->addLayout(top);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_order);
    filters->addWidget(m_severity);
    filters->addWidget(m_rule);
    filters->addWidget(m_paragraph);
    filters->addWidget(m_spelling);
    filters->addStretch(1);
    column->addLayout(filters);
    column->addWidget(m_list, 1);
    column->addWidget(m_detail);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int finding = findingOf(item);
        m_detail->setText(finding >= 0
                              ? fromGame(m_findings[static_cast<std::size_t>(finding)].message)
                              : QString());
    });
    connect(m_check, &QToolButton::clicked, this, &CheckPage::SprawdzClick);
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showFinding(findingOf(item)); });
    for (QComboBox* box : {m_order, m_severity, m_rule})
        connect(box, &QComboBox::currentIndexChanged, this, &CheckPage::fillList);
    connect(m_paragraph, &QLineEdit::textChanged, this, &CheckPage::fillList);
    connect(m_spelling, &QCheckBox::toggled, this, &CheckPage::fileChanged);
    connect(&m_window, &EditorHost::currentFileChanged, this, &CheckPage::fileChanged);
    connect(&m_window, &EditorHost::gameFileWritten, this, &CheckPage::fileChanged);
    m_job = new velmora::gui::LatestJob(this);
    m_job->setErrorHandler([this](const std::exception_ptr& error) {
        clearList(QStringLiteral("Nie można sprawdzić gry."));
        m_window.guard([&] { std::rethrow_exception(error); });
        emit checked();
    });
    clearList(QStringLiteral("Otwórz grę i naciśnij „Sprawdź grę”."));
}

CheckPage::~CheckPage() {
    // Before the members a check's answer would touch: waits for a running check, drops it.
    delete m_job;
}

bool CheckPage::busy() const {
    return m_job->busy();
}

void CheckPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_dirty)
        SprawdzClick();
}

void CheckPage::fileChanged() {
    m_dirty = true;
    if (isVisible())
        SprawdzClick();
}

void CheckPage::setSpellingLanguage(const QString& language) {
    m_spellingLanguage = language;
    m_spelling->setVisible(!language.isEmpty());
    fileChanged();
}

CheckPage* CheckPage::install(EditorHost& window) {
    auto* page = new CheckPage(window);
    window.addReviewPage(page, QStringLiteral("Sprawdzanie"));
    return page;
}

void CheckPage::clearList(const QString& summary) {
    m_listed = false;
    m_list->clear();
    m_findings.clear();
    m_detail->clear();
    m_summary->setText(summary);
}

void CheckPage::SprawdzClick() {
    m_dirty = false;
    const QString path = m_window.gameFilePath();
    if (path.isEmpty()) {
        m_job->cancel();
        clearList(QStringLiteral("Najpierw utwórz lub otwórz plik gry."));
        emit checked();
        return;
    }
    if (!m_listed)
        m_summary->setText(QStringLiteral("Sprawdzanie…"));
    const std::string file = velmora::gui::nativePath(path);
    const std::string language =
        m_spelling->isChecked() ? m_spellingLanguage.toStdString() : std::string();
    // The findings, or why the file could not be read.
    using Checked = std::variant<std::vector<Finding>, std::string>;
    m_job->start(
        [file, language]() -> Checked {
            namespace spell = velmora::spell;
            velmora::check::Options options;
            std::unique_ptr<spell::Spelling> spelling;
            std::string missing;
            if (!language.empty()) {
                try {
                    spelling = std::make_unique<spell::Spelling>(
                        spell::Dictionary::shared(language), file);
                    options.spelling = spelling.get();
                } catch (const spell::DictionaryError& e) {
                    missing = e.what();
                }
            }
            auto findings = velmora::check::checkFile(file, options);
            if (!findings)
                return std::string(velmora::readErrorFor(file).what());
            if (!missing.empty())
                findings->insert(findings->begin(),
                                 Finding{Severity::Warning, velmora::check::Rule::Spelling, 0, "",
                                         velmora::cp1250::fromUtf8Lossy(
                                             "pisownia nie została sprawdzona: " + missing)});
            return std::move(*findings);
        },
        [this](Checked done) {
            if (auto* findings = std::get_if<std::vector<Finding>>(&done))
                list(std::move(*findings));
            else
                clearList(QString::fromStdString(std::get<std::string>(done)) +
                          QStringLiteral(" (czy gra jest już zapisana?)."));
            emit checked();
        });
}

void CheckPage::list(std::vector<Finding> findings) {
    clearList(QString());
    m_listed = true;
    m_findings = std::move(findings);
    {
        // The rules found, offered as a filter; the chosen one stays chosen when it is found
        // again.
        const QSignalBlocker block(m_rule);
        const QString chosen = m_rule->currentData().toString();
        m_rule->clear();
        m_rule->addItem(QStringLiteral("Każda reguła"), QString());
        // Shown by their Polish names, in their order; chosen by the stable id.
        std::map<QString, QString> rules;
        for (const auto& f : m_findings)
            rules.emplace(QString::fromUtf8(velmora::check::ruleTitle(f.rule)),
                          QString::fromLatin1(velmora::check::ruleName(f.rule)));
        for (const auto& [title, rule] : rules)
            m_rule->addItem(title, rule);
        m_rule->setCurrentIndex(std::max(0, m_rule->findData(chosen)));
    }
    fillList();
    int errors = 0;
    for (const auto& f : m_findings)
        errors += f.severity == Severity::Error;
    const int warnings = static_cast<int>(m_findings.size()) - errors;
    m_summary->setText(
        m_findings.empty()
            ? QStringLiteral("Brak uwag: gra jest spójna.")
            : QString::fromStdString(counted(errors, "błąd", "błędy", "błędów") + ", " +
                                     counted(warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń")));
}

int CheckPage::findingOf(QTreeWidgetItem* item) const {
    if (!item)
        return -1;
    const int finding = item->data(Kind, Qt::UserRole).toInt();
    return finding >= 0 && finding < static_cast<int>(m_findings.size()) ? finding : -1;
}

void CheckPage::fillList() {
    m_list->clear();
    m_detail->clear();
    // The findings shown, in the order chosen; a stable sort keeps the file's order among
    // equals.
    std::vector<int> shown;
    const int severity = m_severity->currentIndex();
    const QString rule = m_rule->currentData().toString();
    const QString paragraph = m_paragraph->text().trimmed();
    for (int i = 0; i < static_cast<int>(m_findings.size()); ++i) {
        const Finding& f = m_findings[static_cast<std::size_t>(i)];
        const bool error = f.severity == Severity::Error;
        if ((severity == 1 && !error) || (severity == 2 && error))
            continue;
        if (!rule.isEmpty() && rule != QLatin1String(velmora::check::ruleName(f.rule)))
            continue;
        if (!paragraph.isEmpty() &&
            fromGame(f.section).trimmed().compare(paragraph, Qt::CaseInsensitive) != 0)
            continue;
        shown.push_back(i);
    }
    const auto at = [this](int i) -> const Finding& {
        return m_findings[static_cast<std::size_t>(i)];
    };
    // Paragraph numbers in numeric order, other names after them as text.
    const auto paragraphKey = [](const std::string& section) {
        bool numeric = false;
        const long long n = fromGame(section).trimmed().toLongLong(&numeric);
        return std::make_tuple(!numeric, numeric ? n : 0LL, section);
    };
    switch (m_order->currentIndex()) {
    case 1:
        std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
            return (at(a).severity == Severity::Error) > (at(b).severity == Severity::Error);
        });
        break;
    case 2:
        std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
            return paragraphKey(at(a).section) < paragraphKey(at(b).section);
        });
        break;
    case 3:
        std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
            return QString::fromUtf8(velmora::check::ruleTitle(at(a).rule)) <
                   QString::fromUtf8(velmora::check::ruleTitle(at(b).rule));
        });
        break;
    default:
        break;
    }

    // One repaint for the whole list, however long.
    m_list->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(shown.size()));
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int i : shown) {
        const Finding& f = at(i);
        const bool error = f.severity == Severity::Error;
        auto* item = new QTreeWidgetItem;
        item->setData(Kind, Qt::UserRole, i);
        item->setIcon(Kind, error ? errorIcon : warningIcon);
        item->setText(Kind, error ? QStringLiteral("błąd") : QStringLiteral("ostrzeżenie"));
        item->setText(Paragraph, fromGame(f.section));
        item->setText(Line, f.line > 0 ? QString::number(f.line) : QString());
        item->setText(Message, fromGame(f.message));
        item->setToolTip(Message, fromGame(f.message));
        item->setText(Rule, QString::fromUtf8(velmora::check::ruleTitle(f.rule)));
        item->setData(Line, Qt::TextAlignmentRole,
                      QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter));
        items.push_back(item);
    }
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
}

void CheckPage::showFinding(int finding) {
    if (finding < 0 || finding >= static_cast<int>(m_findings.size()))
        return;
    const std::string& section = m_findings[static_cast<std::size_t>(finding)].section;
    const QString name = fromGame(section);
    if (velmora::GameScan::sameName(section, velmora::game::kSectionMain)) {
        m_window.showTab(EditorHost::Tab::Settings);
    } else if (section == velmora::game::kSectionStart) {
        m_window.showTab(EditorHost::Tab::Start);
    } else if (!name.trimmed().isEmpty()) {
        // The paragraph shown first, asking about unsaved fields; on Cancel the list stays.
        if (m_window.selectParagraph(name))
            m_window.showTab(EditorHost::Tab::Paragraphs);
    }
}
