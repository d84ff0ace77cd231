/*
 * Builds the find-and-replace panel and runs it. search() reads the saved game file, runs
 * findtext::findInGame with the query taken from the boxes, and fill() turns each match into a
 * list row that carries its index into m_matches. Opening a row, or stepping with F3, hands that
 * match to the host's openMatch(). replaceChecked() and undoReplace() rely on the state search()
 * left behind (m_query, m_matches, the check boxes), and both go through the host's
 * unsaved-changes question before the file is touched.
 */
#include "FindPanel.h"

#include "FieldTable.h"
#include "FilePath.h"
#include "GameFormat.h"
#include "GameText.h"
#include "ProfileLines.h"
#include "ProfileStore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>
#include <tuple>

namespace velmora::gui {
namespace {

// Column indexes of the result list; each row's match index is kept as data of the Place column
// under kMatchRole.
enum Column { Place, Field, Context };
constexpr int kMatchRole = Qt::UserRole;

// A match as the author checked it: still the same when found again in a changed file.
using Identity = std::tuple<std::string, std::string, std::size_t, std::string>;
// The offset is part of the identity, so a match that moved because text before it changed no
// longer counts as the one checked; std::set orders these tuples lexicographically.
Identity identityOf(const findtext::Match& m) {
    return {foldName(m.section), m.field, m.offset, m.found};
}

// An error text of the library as a sentence of the status line.
QString sentence(const char* text) {
    // Only the first character is upper-cased; the isEmpty check keeps s[0] from being read on an
    // empty text.
    QString s = QString::fromUtf8(text);
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// The place as the editor's tabs name it.
QString placeText(const findtext::Match& m) {
    // Paragraph 0 is labelled as the start paragraph, other paragraphs by their number, the main
    // section as the game settings, and any other section by its name converted from the game's
    // encoding.
    if (m.paragraph)
        return *m.paragraph == 0 ? QStringLiteral("0 (paragraf startowy)")
                                 : QString::number(*m.paragraph);
    if (sameName(m.section, game::kSectionMain))
        return QStringLiteral("Ustawienia gry");
    return fromGame(m.section);
}

} // namespace

FindPanel::FindPanel(FindHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("ZnajdzZamien"));

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("SzukanyTekst"));
    m_text->setPlaceholderText(QStringLiteral("Szukany tekst"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("NowyTekst"));
    m_replacement->setPlaceholderText(QStringLiteral("Zamień na"));
    m_replacementLabel = new QLabel(QStringLiteral("Zamień &na:"), this);
    m_replacementLabel->setBuddy(m_replacement);
    auto* textLabel = new QLabel(QStringLiteral("&Szukaj:"), this);
    textLabel->setBuddy(m_text);

    m_ignoreCase = new QCheckBox(QStringLiteral("Bez względu na &wielkość liter"), this);
    m_ignoreCase->setObjectName(QStringLiteral("BezWielkosciLiter"));
    m_wholeWord = new QCheckBox(QStringLiteral("&Całe słowa"), this);
    m_wholeWord->setObjectName(QStringLiteral("CaleSlowa"));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("PoleSzukania"));
    // This entry's data is an empty string, which query() copies into Query::field for the "all
    // fields" choice.
    m_field->addItem(QStringLiteral("Wszystkie pola"), QString());
    for (const auto& f : findtext::searchableFields())
        m_field->addItem(QString::fromStdString(velmora::editor::fieldLabel(f)),
                         QString::fromStdString(f));
    m_field->setToolTip(QStringLiteral("Szukaj tylko w tym polu"));

    m_find = new QPushButton(QStringLiteral("Znajdź"), this);
    m_find->setObjectName(QStringLiteral("Znajdz"));
    m_replace = new QPushButton(QStringLiteral("Zamień zaznaczone"), this);
    m_replace->setObjectName(QStringLiteral("ZamienZaznaczone"));
    m_undoButton = new QPushButton(QStringLiteral("Cofnij zamianę"), this);
    m_undoButton->setObjectName(QStringLiteral("CofnijZamiane"));
    // Stays disabled until a replacement hands back an undo record.
    m_undoButton->setEnabled(false);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("Wyniki"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {QStringLiteral("Paragraf"), QStringLiteral("Pole"), QStringLiteral("Tekst")});
    // Only the context column stretches; the place and field columns keep their own widths.
    m_list->header()->setSectionResizeMode(Context, QHeaderView::Stretch);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Stan"));
    m_status->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_find, 0, 2);
    grid->addWidget(m_replacementLabel, 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    grid->addWidget(m_replace, 1, 2);
    auto* options = new QHBoxLayout;
    options->addWidget(m_ignoreCase);
    options->addWidget(m_wholeWord);
    options->addWidget(m_field);
    options->addStretch();
    options->addWidget(m_undoButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);

    // WindowShortcut makes each key work wherever focus is in this widget's window, and addAction
    // puts the four actions into actions() in the order they are created here.
    const auto action = [this](const QString& text, const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    m_findAction = action(QStringLiteral("Znajdź w grze…"), QKeySequence(Qt::CTRL | Qt::Key_F),
                          &FindPanel::showFind);
    m_replaceAction = action(QStringLiteral("Zamień w grze…"), QKeySequence(Qt::CTRL | Qt::Key_H),
                             &FindPanel::showReplace);
    m_nextAction = action(QStringLiteral("Następne wystąpienie"), QKeySequence(Qt::Key_F3),
                          &FindPanel::findNext);
    m_previousAction = action(QStringLiteral("Poprzednie wystąpienie"),
                              QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindPanel::findPrevious);

    connect(m_text, &QLineEdit::returnPressed, this, &FindPanel::search);
    connect(m_replacement, &QLineEdit::returnPressed, this, &FindPanel::search);
    // Editing the replacement only rewrites the preview in the context column; it starts no new
    // search.
    connect(m_replacement, &QLineEdit::textChanged, this, &FindPanel::showContexts);
    connect(m_find, &QPushButton::clicked, this, &FindPanel::search);
    connect(m_replace, &QPushButton::clicked, this, &FindPanel::replaceChecked);
    connect(m_undoButton, &QPushButton::clicked, this, &FindPanel::undoReplace);
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { open(item); });
    // Starts in find mode with the replacement widgets hidden; m_query is still empty, so nothing
    // is filled.
    setReplaceMode(false);
}

QString FindPanel::status() const {
    return m_status->text();
}

void FindPanel::setStatus(const QString& text) {
    m_status->setText(text);
}

// A change of mode refills the list so the check boxes appear or vanish; this happens only when a
// search is shown, and every row comes back checked.
void FindPanel::setReplaceMode(bool on) {
    const bool changed = on != m_replaceMode;
    m_replaceMode = on;
    m_replacement->setVisible(on);
    m_replacementLabel->setVisible(on);
    m_replace->setVisible(on);
    m_undoButton->setVisible(on);
    if (changed && m_query)
        fill();
}

void FindPanel::showFind() {
    setReplaceMode(false);
    present();
}

void FindPanel::showReplace() {
    setReplaceMode(true);
    present();
}

void FindPanel::present() {
    emit presenting();
    show();
    if (isWindow()) { // a window of its own comes to the front to take the keys
        raise();
        activateWindow();
    }
    // Selecting the whole text lets a new search be typed straight over the last one.
    m_text->setFocus();
    m_text->selectAll();
}

// Returns nullopt, with the reason in the status line, when the text is empty or holds a character
// toGameExact cannot convert.
std::optional<findtext::Query> FindPanel::query() {
    if (m_text->text().isEmpty()) {
        setStatus(QStringLiteral("Wpisz szukany tekst."));
        return std::nullopt;
    }
    const auto text = toGameExact(m_text->text());
    if (!text) {
        setStatus(QStringLiteral("Szukany tekst ma znak, którego pliki gry (Windows-1250) nie "
                                 "mogą zawierać; takiego tekstu w grze nie ma."));
        return std::nullopt;
    }
    findtext::Query q;
    q.text = *text;
    q.ignoreCase = m_ignoreCase->isChecked();
    q.wholeWord = m_wholeWord->isChecked();
    q.field = m_field->currentData().toString().toStdString();
    return q;
}

// Each failure path resets m_query, so step() and replaceChecked() see no search; searched() is
// emitted on every path.
void FindPanel::search() {
    m_query = query();
    m_matches.clear();
    m_list->clear();
    if (!m_query) {
        emit searched();
        return;
    }
    const std::string path = velmora::gui::nativePath(m_host.gamePath());
    // An empty native path is taken to mean that no game is open.
    if (path.empty()) {
        m_query.reset();
        setStatus(QStringLiteral("Nie otwarto żadnej gry."));
        emit searched();
        return;
    }
    ReadFailure why{};
    auto bytes = readFileBytes(path, &why);
    if (!bytes) {
        m_query.reset();
        setStatus(QString::fromStdString(readFailureText(path, why)));
        emit searched();
        return;
    }
    // The bytes are kept so the list and the file it came from stay together.
    m_bytes = std::move(*bytes);
    m_matches = findtext::findInGame(m_bytes, *m_query);
    fill();
    setStatus(m_matches.empty() ? QStringLiteral("Nie znaleziono.")
                                : QStringLiteral("Znaleziono: %1.").arg(m_matches.size()));
    emit searched();
}

void FindPanel::fill() {
    m_list->clear();
    // A fresh list has no opened match, so the next F3 opens the current row instead of skipping
    // past it.
    m_opened = false;
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_matches.size()));
    for (std::size_t i = 0; i < m_matches.size(); ++i) {
        const auto& m = m_matches[i];
        auto* item = new QTreeWidgetItem;
        item->setText(Place, placeText(m));
        item->setText(Field, QString::fromStdString(velmora::editor::fieldLabel(m.field)));
        if (m_replaceMode) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Place, Qt::Checked);
        }
        // Rows store the index into m_matches rather than relying on their position, so a sorted
        // list still maps each row to its match.
        item->setData(Place, kMatchRole, static_cast<qulonglong>(i));
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    showContexts();
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first(), Place, QItemSelectionModel::NoUpdate);
}

void FindPanel::showContexts() {
    // Outside replace mode, or when the new text cannot be converted, only the found text is
    // shown; for example, found "kot" with replacement "pies" shows the line with "kot", an arrow,
    // then the line with "pies".
    const auto replacement = m_replaceMode ? toGameExact(m_replacement->text()) : std::nullopt;
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        auto* item = m_list->topLevelItem(r);
        const int i = matchOf(item);
        if (i < 0)
            continue;
        const auto& m = m_matches[static_cast<std::size_t>(i)];
        QString context = fromGame(findtext::contextLine(m, m.found));
        if (replacement)
            context += QStringLiteral("  →  ") + fromGame(findtext::contextLine(m, *replacement));
        item->setText(Context, context);
    }
}

// Returns -1 for a null item, for a row without index data, or for an index past the end of
// m_matches.
int FindPanel::matchOf(QTreeWidgetItem* item) const {
    if (!item)
        return -1;
    bool ok = false;
    const auto i = item->data(Place, kMatchRole).toULongLong(&ok);
    return ok && i < m_matches.size() ? static_cast<int>(i) : -1;
}

void FindPanel::open(QTreeWidgetItem* item) {
    const int i = matchOf(item);
    if (i < 0)
        return;
    const auto& m = m_matches[static_cast<std::size_t>(i)];
    m_list->setCurrentItem(item);
    // m_opened is set whatever openMatch returns.
    m_opened = true;
    m_host.openMatch(fromGame(m.section), QString::fromStdString(m.field),
                     static_cast<int>(m.offset), static_cast<int>(m.length), fromGame(m.found));
}

void FindPanel::step(int by) {
    const int count = m_list->topLevelItemCount();
    // An empty list opens the find panel only when no search has run; a search that found nothing
    // leaves things as they are.
    if (count == 0) {
        if (!m_query)
            showFind();
        return;
    }
    int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    // With no current row, F3 starts at the first row and Shift+F3 at the last; adding count keeps
    // the remainder non-negative, e.g. count 5, index 0, by -1 gives (0 - 1 + 5) % 5 = 4, and
    // index 4, by 1 gives 0.
    if (index < 0)
        index = by > 0 ? 0 : count - 1;
    else if (m_opened) // the first F3 opens the current match; every further one moves on
        index = (index + by + count) % count;
    open(m_list->topLevelItem(index));
}

void FindPanel::findNext() {
    step(1);
}

void FindPanel::findPrevious() {
    step(-1);
}

std::vector<bool> FindPanel::checkedMatches() const {
    // The result is indexed by match rather than by row, so the order of the rows does not matter.
    std::vector<bool> chosen(m_matches.size(), false);
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        auto* item = m_list->topLevelItem(r);
        const int i = matchOf(item);
        if (i >= 0 && item->checkState(Place) == Qt::Checked)
            chosen[static_cast<std::size_t>(i)] = true;
    }
    return chosen;
}

void FindPanel::replaceChecked() {
    // Replacing needs replace mode and a list from a search that is still held.
    if (!m_replaceMode || !m_query || m_matches.empty()) {
        setStatus(QStringLiteral("Najpierw wyszukaj tekst do zamiany."));
        return;
    }
    const auto replacement = toGameExact(m_replacement->text());
    if (!replacement) {
        setStatus(QStringLiteral("Nowy tekst ma znak, którego pliki gry (Windows-1250) nie mogą "
                                 "zawierać; nic nie zapisano."));
        return;
    }
    const auto chosen = checkedMatches();
    // Identities rather than indexes are kept, because the search repeated below can return its
    // matches at other positions.
    std::set<Identity> wanted;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i])
            wanted.insert(identityOf(m_matches[i]));
    if (wanted.empty()) {
        setStatus(QStringLiteral("Nie zaznaczono żadnej zmiany."));
        return;
    }
    // The question may write fields into the file, which is why the file is read and searched
    // again only after it.
    if (!m_host.askUnsaved()) {
        setStatus(QStringLiteral("Nic nie zamieniono."));
        return;
    }
    const std::string path = velmora::gui::nativePath(m_host.gamePath());
    // The question may have saved a paragraph: the checked matches are found again in the file
    // as it is now, and the replacement is refused when one of them is gone.
    ReadFailure why{};
    const auto bytes = readFileBytes(path, &why);
    if (!bytes) {
        setStatus(QString::fromStdString(readFailureText(path, why)));
        return;
    }
    const auto now = findtext::findInGame(*bytes, *m_query);
    std::vector<bool> chosenNow(now.size(), false);
    std::size_t kept = 0;
    // Each match in the current file whose identity was checked is marked in a mask over `now`.
    for (std::size_t i = 0; i < now.size(); ++i)
        if (wanted.count(identityOf(now[i])) != 0) {
            chosenNow[i] = true;
            ++kept;
        }
    // For example, three matches checked and one gone gives kept 2 against 3: the fresh result
    // replaces the list (all rows checked again) and nothing is written.
    if (kept != wanted.size()) {
        m_bytes = *bytes;
        m_matches = now;
        fill();
        setStatus(QStringLiteral("Plik gry zmienił się od wyszukania i części zaznaczonych "
                                 "wystąpień już w nim nie ma; lista jest odświeżona, zaznacz "
                                 "zmiany jeszcze raz. Nic nie zapisano."));
        return;
    }
    try {
        // The mask over `now` and the bytes just searched go to replaceInFile together with the
        // query and the converted new text.
        auto done = findtext::replaceInFile(path, *m_query, *replacement, &chosenNow, &*bytes);
        const auto count = done.plan.changes.size();
        // When this replacement gives no undo record, the previous record stays; the button
        // follows whatever m_undo holds.
        if (done.undo)
            m_undo = std::move(done.undo);
        m_undoButton->setEnabled(m_undo.has_value());
        // The host reloads its fields first, then search() rebuilds the list from the rewritten
        // file, and the count taken earlier replaces the status that search() set.
        m_host.fileRewritten();
        emit rewritten();
        search();
        setStatus(QStringLiteral("Zamieniono: %1. „Cofnij zamianę” przywraca plik sprzed zamiany.")
                      .arg(count));
    } catch (const std::exception& e) {
        // Errors from writing, from the host or from the new search end up only in the status
        // line.
        setStatus(sentence(e.what()));
    }
}

void FindPanel::undoReplace() {
    if (!m_undo) {
        setStatus(QStringLiteral("Nie ma zamiany do cofnięcia."));
        return;
    }
    if (!m_host.askUnsaved()) {
        setStatus(QStringLiteral("Nie cofnięto zamiany."));
        return;
    }
    try {
        // m_undo is cleared only after undoReplace returns, so an undo that threw can be tried
        // again.
        findtext::undoReplace(*m_undo);
        m_undo.reset();
        m_undoButton->setEnabled(false);
        m_host.fileRewritten();
        emit rewritten();
        if (m_query)
            search();
        setStatus(QStringLiteral("Cofnięto zamianę: plik jest taki jak przed nią."));
    } catch (const std::exception& e) {
        setStatus(sentence(e.what()));
    }
}

void FindPanel::gameChanged() {
    // The undo record and the list belong to the previous game's file, so all of it is dropped.
    m_undo.reset();
    m_undoButton->setEnabled(false);
    m_query.reset();
    m_matches.clear();
    m_bytes.clear();
    m_list->clear();
    setStatus(QString());
}

void FindPanel::keyPressEvent(QKeyEvent* event) {
    // Escape hides the panel; every other key goes to QWidget's own handling.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace velmora::gui
