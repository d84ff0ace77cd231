/*
 * Builds the outline list: a filter field, a state box, a four-column tree and a summary line.
 * refresh() reads the game file on a LatestJob worker and turns its bytes into outline rows, or
 * into a failure text; the answer comes back to the UI thread, where list() keeps the rows or the
 * failure empties the page. fill() rebuilds the tree from m_rows whenever the filter text or the
 * chosen state changes, keeping only the rows passes() accepts. Each item records its row's index
 * in m_rows, so activating it finds the paragraph number whatever the sort order. refreshed() is
 * emitted at the end of every refresh, failed ones included.
 */
#include "OutlinePage.h"

#include "EditorHost.h"
#include "FilePath.h"
#include "GameText.h"
#include "LatestJob.h"
#include "PageWidgets.h"
#include "ProfileStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace velmora::gui {
using velmora::editor::setInputName;
namespace {

// The enum values are the tree's column indexes, so their order must match the header labels set
// below.
enum Column { Number, Words, Choices, States };
// The Number column carries two roles: this one holds the row's index in m_rows, and Qt::UserRole
// + 1 holds the numeric sort key.
constexpr int kRowRole = Qt::UserRole;

// Numbers sort as numbers, the rest as text.
class OutlineItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Number and Choices compare the integer stored under Qt::UserRole + 1, so "10" sorts after
    // "9" rather than before it as text would. An item outside a tree falls back to the Number
    // column.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : Number;
        if (column == Number || column == Choices)
            return data(column, Qt::UserRole + 1).toLongLong() <
                   other.data(column, Qt::UserRole + 1).toLongLong();
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

// What a refresh hands back: the rows, or why the file could not be read.
struct Refresh {
    std::vector<outline::Row> rows;
    // When set, the file could not be read and rows stays empty.
    std::optional<std::string> failure;
};

} // namespace

OutlinePage::OutlinePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Spis"));

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("FiltrSpisu"));
    m_filter->setPlaceholderText(QStringLiteral("Numer albo słowa treści"));
    m_filter->setClearButtonEnabled(true);
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("StanSpisu"));
    // A mask of 0 turns the state filter off in passes().
    m_state->addItem(QStringLiteral("Wszystkie paragrafy"), 0u);
    // Every bit but Ending, so a row shows when it has any state other than being an ending; a row
    // that is only an ending is hidden.
    m_state->addItem(QStringLiteral("Z uwagami"), ~0u & ~unsigned(outline::Ending));
    for (const unsigned s : outline::kAllStates)
        m_state->addItem(QString::fromUtf8(outline::stateName(static_cast<outline::State>(s))), s);
    setInputName(m_state, QStringLiteral("Stan pokazywanych paragrafów"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("PodsumowanieSpisu"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListaSpisu"));
    m_list->setAccessibleName(QStringLiteral("Spis paragrafów"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Początek treści"),
                             QStringLiteral("Wybory"), QStringLiteral("Stan")});
    m_list->header()->setSectionResizeMode(Words, QHeaderView::Stretch);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(Number, Qt::AscendingOrder);

    auto* bar = new QHBoxLayout;
    auto* filter = new QLabel(QStringLiteral("Filtr:"), this);
    filter->setBuddy(m_filter);
    bar->addWidget(filter);
    bar->addWidget(m_filter, 1);
    bar->addWidget(m_state);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_summary);

    m_job = new LatestJob(this);
    // A job that throws leaves m_rows and the tree as they were and changes only the summary;
    // refreshed() still follows, so anyone waiting on busy() is told.
    m_job->setErrorHandler([this](std::exception_ptr) {
        m_summary->setText(QStringLiteral("Nie udało się odczytać spisu."));
        emit refreshed();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &OutlinePage::fill);
    connect(m_state, &QComboBox::currentIndexChanged, this, &OutlinePage::fill);
    // The index check drops an item whose index lies past the current rows.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const auto i = item->data(Number, kRowRole).toULongLong();
        if (i < m_rows.size())
            emit openRequested(m_rows[i].number);
    });
}

OutlinePage::~OutlinePage() = default;

OutlinePage* OutlinePage::install(velmora::editor::EditorHost& window) {
    using velmora::editor::EditorHost;
    auto* page = new OutlinePage;
    window.addReviewPage(page, QStringLiteral("Spis"));
    page->setGamePath(window.gameFilePath());
    connect(&window, &EditorHost::currentFileChanged, page, &OutlinePage::setGamePath);
    connect(&window, &EditorHost::gameFileWritten, page, &OutlinePage::refresh);
    // The tab switches only when the window agreed to select the paragraph.
    connect(page, &OutlinePage::openRequested, &window, [&window](std::int32_t number) {
        if (window.selectParagraph(QString::number(number)))
            window.showTab(EditorHost::Tab::Paragraphs);
    });
    return page;
}

bool OutlinePage::busy() const {
    return m_job->busy();
}

void OutlinePage::setGamePath(const QString& path) {
    m_path = path;
    refresh();
}

void OutlinePage::refresh() {
    // Without a file, any read still running is cancelled so that its result cannot refill the
    // list, and the page empties and emits refreshed().
    if (m_path.isEmpty()) {
        m_job->cancel();
        list({});
        return;
    }
    // The path is converted and captured by value, so the worker never touches m_path or any other
    // member.
    const std::string path = velmora::gui::nativePath(m_path);
    m_job->start(
        [path] {
            Refresh out;
            ReadFailure why{};
            if (const auto bytes = readFileBytes(path, &why))
                out.rows = outline::outlineOf(*bytes);
            else
                out.failure = readFailureText(path, why);
            return out;
        },
        [this](Refresh done) {
            // A failed read empties both the rows and the tree and shows the reason in the
            // summary.
            if (done.failure) {
                m_rows.clear();
                m_list->clear();
                m_summary->setText(QString::fromStdString(*done.failure));
                emit refreshed();
                return;
            }
            list(std::move(done.rows));
        });
}

void OutlinePage::list(std::vector<outline::Row> rows) {
    m_rows = std::move(rows);
    fill();
    emit refreshed();
}

bool OutlinePage::passes(const outline::Row& row) const {
    const unsigned wanted = m_state->currentData().toUInt();
    // A row passes when it shares at least one bit with the chosen mask.
    if (wanted != 0 && (row.states & wanted) == 0)
        return false;
    const QString filter = m_filter->text().trimmed();
    if (filter.isEmpty())
        return true;
    // A filter that parses as a whole integer matches only that paragraph: "12" shows paragraph 12
    // but not 120. "12a" is not a number and is searched as text.
    bool isNumber = false;
    const int number = filter.toInt(&isNumber);
    if (isNumber)
        return row.number == number;
    // A case-insensitive substring search over the decoded first words.
    return fromGame(row.firstWords).contains(filter, Qt::CaseInsensitive);
}

void OutlinePage::fill() {
    // Sorting is off while the items go in, so the tree does not re-sort after each insertion;
    // turning it back on sorts once by the current column.
    m_list->setSortingEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const auto& row = m_rows[i];
        if (!passes(row))
            continue;
        auto* item = new OutlineItem;
        item->setText(Number, QString::number(row.number));
        item->setData(Number, Qt::UserRole + 1, static_cast<qlonglong>(row.number));
        // The index into m_rows is taken before any sorting, so it keeps pointing at the right
        // row.
        item->setData(Number, kRowRole, static_cast<qulonglong>(i));
        item->setText(Words, fromGame(row.firstWords));
        item->setText(Choices, QString::number(row.choices));
        item->setData(Choices, Qt::UserRole + 1, row.choices);
        item->setText(States, QString::fromStdString(outline::statesText(row.states)));
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_list->setSortingEnabled(true);
    m_summary->setText(
        QStringLiteral("Paragrafów: %1, pokazanych: %2.").arg(m_rows.size()).arg(items.size()));
}

} // namespace velmora::gui
