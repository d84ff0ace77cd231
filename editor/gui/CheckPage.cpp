#include "CheckPage.h"

#include "ReviewTab.h"

#include "GameFormat.h"
#include "GameScan.h"
#include "GameText.h"
#include "LatestJob.h"
#include "TGlowna.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using velmora::editor::TGlowna;

namespace {

using velmora::check::Finding;
using velmora::check::Severity;

using velmora::gui::fromGame;

// "1 błąd", "2 błędy", "5 błędów".
QString counted(int n, const char* one, const char* few, const char* many) {
    const int tens = n % 100, units = n % 10;
    const char* word = n == 1                                                   ? one
                       : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few
                                                                                : many;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// Columns of the list.
enum Column { Kind, Paragraph, Line, Message };

} // namespace

CheckPage::CheckPage(TGlowna& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("Sprawdzanie"));

    m_check = new QToolButton(this);
    m_check->setObjectName(QStringLiteral("Sprawdz"));
    m_check->setText(QStringLiteral("Sprawdź grę"));
    m_check->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_check->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_check->setToolTip(QStringLiteral("Sprawdź grę"));
    m_check->setStatusTip(QStringLiteral(
        "Sprawdza zapisany plik gry: cele wyborów, osiągalność paragrafów, długość treści"));
    m_check->setGeometry(8, 4, 120, 24);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("Podsumowanie"));
    m_summary->setGeometry(140, 4, 437, 24);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Uwagi"));
    m_list->setGeometry(8, 32, 569, 209);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Rodzaj"), QStringLiteral("Paragraf"),
                             QStringLiteral("Wiersz"), QStringLiteral("Opis")});
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(Kind, 112);
    m_list->setColumnWidth(Paragraph, 62);
    m_list->setColumnWidth(Line, 48);
    m_list->setStatusTip(
        QStringLiteral("Dwukrotne kliknięcie pokazuje miejsce, którego dotyczy uwaga"));

    // Messages are longer than the list is wide: the current one is shown whole below it.
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("Szczegoly"));
    m_detail->setGeometry(8, 245, 569, 60);
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setFrameShape(QFrame::StyledPanel);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
        m_detail->setText(row >= 0 ? fromGame(m_findings[static_cast<std::size_t>(row)].message)
                                   : QString());
    });
    connect(m_check, &QToolButton::clicked, this, &CheckPage::SprawdzClick);
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { showFinding(m_list->indexOfTopLevelItem(item)); });
    connect(&m_window, &TGlowna::currentFileChanged, this, &CheckPage::fileChanged);
    connect(&m_window, &TGlowna::gameFileWritten, this, &CheckPage::fileChanged);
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

CheckPage* CheckPage::install(TGlowna& window) {
    auto* page = new CheckPage(window);
    velmora::gui::addReviewPage(window, page, QStringLiteral("Sprawdzanie"));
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
    const std::string file = QFile::encodeName(path).toStdString();
    m_job->start([file] { return velmora::check::checkFile(file); },
                 [this, path](std::optional<std::vector<Finding>> findings) {
                     if (findings)
                         list(std::move(*findings));
                     else
                         clearList(QStringLiteral("Nie można odczytać pliku %1 (czy gra jest "
                                                  "już zapisana?).")
                                       .arg(path));
                     emit checked();
                 });
}

void CheckPage::list(std::vector<Finding> findings) {
    clearList(QString());
    m_listed = true;
    m_findings = std::move(findings);
    // One repaint for the whole list, however long.
    m_list->setUpdatesEnabled(false);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_findings.size()));
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    int errors = 0;
    for (const auto& f : m_findings) {
        const bool error = f.severity == Severity::Error;
        errors += error;
        auto* item = new QTreeWidgetItem;
        item->setIcon(Kind, error ? errorIcon : warningIcon);
        item->setText(Kind, error ? QStringLiteral("błąd") : QStringLiteral("ostrzeżenie"));
        item->setText(Paragraph, fromGame(f.section));
        item->setText(Line, f.line > 0 ? QString::number(f.line) : QString());
        item->setText(Message, fromGame(f.message));
        item->setToolTip(Message, fromGame(f.message));
        item->setData(Line, Qt::TextAlignmentRole,
                      QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter));
        items.push_back(item);
    }
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
    const int warnings = static_cast<int>(m_findings.size()) - errors;
    m_summary->setText(m_findings.empty()
                           ? QStringLiteral("Brak uwag: gra jest spójna.")
                           : counted(errors, "błąd", "błędy", "błędów") + QStringLiteral(", ") +
                                 counted(warnings, "ostrzeżenie", "ostrzeżenia", "ostrzeżeń"));
}

void CheckPage::showFinding(int row) {
    if (row < 0 || row >= static_cast<int>(m_findings.size()))
        return;
    const std::string& section = m_findings[static_cast<std::size_t>(row)].section;
    QTabWidget* pages = m_window.pages();
    const auto showTab = [pages](const char* name) {
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->objectName() == QLatin1String(name))
                pages->setCurrentIndex(i);
    };
    const QString name = fromGame(section);
    if (velmora::GameScan::sameName(section, velmora::game::kSectionMain)) {
        showTab("Glowne");
    } else if (section == velmora::game::kSectionStart) {
        showTab("Paragraf0");
    } else if (!name.trimmed().isEmpty()) {
        showTab("Paragrafy");
        m_window.selectParagraph(name);
    }
}
