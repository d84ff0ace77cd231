/*
 * Builds the "Książka" page and runs its two commands on the game file as saved on disk.
 * PrintClick reads the book on the GUI thread, copies the chosen options into a QThread and lets
 * it make and write the PDF or EPUB. The thread and the page share m_stop, which cancelPrinting
 * and the destructor set, and m_printed and m_printError, which printingEnded reads once the
 * thread has finished. Progress and notes reach the widgets through queued calls. RenumberClick
 * runs on the GUI thread, writes and opens the renumbered game, and keeps its CSV mapping for
 * saveMapping. Each command runs inside m_window.guard, so an exception it throws ends up in the
 * window's error box.
 */
#include "BookPage.h"

#include "Book.h"
#include "BookEpub.h"
#include "BookPdf.h"
#include "EditorDialogs.h"
#include "EditorHost.h"
#include "FilePath.h"
#include "OutputRule.h"
#include "PageWidgets.h"
#include "ProfileStore.h"
#include "Renumber.h"
#include "ToolCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

using velmora::editor::EditorHost;
using velmora::editor::setInputName;
using velmora::gui::nativePath;
using velmora::gui::qtPath;

namespace {

// The bytes of the game file; ReadError when it cannot be read.
std::string readGame(const QString& path) {
    return velmora::readFileOrThrow(nativePath(path));
}

// Canonical paths are compared only when both files exist, because QFileInfo gives an empty
// canonical path for a missing file. Otherwise absolute paths are compared, so a chosen output
// that does not exist yet still matches the game only if it is spelled the same way. For example,
// "dir/../gra.pgt" and "gra.pgt" match once both exist.
bool samePlace(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    return x.exists() && y.exists() ? x.canonicalFilePath() == y.canonicalFilePath()
                                    : x.absoluteFilePath() == y.absoluteFilePath();
}

// Every file the page makes is written here: atomically, never onto a game (OutputRule.h). Safe
// on any thread.
void writeOutput(const QString& game, const QString& path, std::string_view bytes) {
    velmora::writeDocument(nativePath(game), nativePath(path), bytes);
}

// A text-only tool button, so the page's buttons show no icon even where the style would give tool
// buttons one.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Takes the length from the std::string instead of stopping at the first NUL byte.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

BookPage::BookPage(EditorHost& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("Ksiazka"));
    auto* layout = new QVBoxLayout(this);

    auto* print = new QGroupBox(QStringLiteral("Książka (PDF do druku albo e-book EPUB)"), this);
    auto* printForm = new QFormLayout(print);
    m_format = new QComboBox(print);
    m_format->setObjectName(QStringLiteral("Format"));
    m_format->addItems({QStringLiteral("PDF"), QStringLiteral("EPUB")});
    m_paper = new QComboBox(print);
    m_paper->setObjectName(QStringLiteral("Papier"));
    m_paper->addItems({QStringLiteral("A5"), QStringLiteral("A4")});
    m_columns = new QComboBox(print);
    m_columns->setObjectName(QStringLiteral("Szpalty"));
    m_columns->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_duplex = new QCheckBox(QStringLiteral("Druk dwustronny (marginesy lustrzane)"), print);
    m_duplex->setObjectName(QStringLiteral("Dwustronnie"));
    m_print = commandButton(print, "Drukuj", QStringLiteral("Drukuj…"));
    m_cancel = commandButton(print, "AnulujDruk", QStringLiteral("Anuluj"));
    m_cancel->setEnabled(false);
    auto* printButtons = new QHBoxLayout;
    printButtons->addWidget(m_print);
    printButtons->addWidget(m_cancel);
    printButtons->addStretch();
    // The labels name their drop-downs; the lists that open from them are named alike.
    for (const auto& [box, name] : {std::pair{m_format, QStringLiteral("Format")},
                                    std::pair{m_paper, QStringLiteral("Format strony")},
                                    std::pair{m_columns, QStringLiteral("Szpalty")}}) {
        setInputName(box, name);
        printForm->addRow(name + QLatin1Char(':'), box);
    }
    printForm->addRow(m_duplex);
    printForm->addRow(printButtons);
    connect(m_print, &QToolButton::clicked, this, &BookPage::PrintClick);
    connect(m_cancel, &QToolButton::clicked, this, &BookPage::cancelPrinting);
    // The page layout belongs to the PDF; an e-book flows to the reader's screen.
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is PDF. Paper, columns and duplex apply only to a PDF, so they are disabled
        // while EPUB is chosen. The lambda runs only on a change, and the page starts on PDF with
        // all three enabled.
        for (QWidget* w : {static_cast<QWidget*>(m_paper), static_cast<QWidget*>(m_columns),
                           static_cast<QWidget*>(m_duplex)})
            w->setEnabled(index == 0);
    });

    auto* renumber = new QGroupBox(QStringLiteral("Nowe numery paragrafów"), this);
    auto* renumberForm = new QFormLayout(renumber);
    m_shuffle = new QCheckBox(QStringLiteral("Losowa kolejność"), renumber);
    m_shuffle->setObjectName(QStringLiteral("Tasuj"));
    m_seed = new QSpinBox(renumber);
    m_seed->setObjectName(QStringLiteral("Ziarno"));
    // The seed is never negative, so the cast to std::uint64_t in RenumberClick keeps its value.
    m_seed->setRange(0, std::numeric_limits<int>::max());
    m_seed->setValue(1);
    m_keep = new QLineEdit(renumber);
    m_keep->setObjectName(QStringLiteral("Zachowaj"));
    m_keep->setPlaceholderText(QStringLiteral("np. 1, 25"));
    auto* renumberButton = commandButton(renumber, "Przenumeruj", QStringLiteral("Przenumeruj…"));
    renumberForm->addRow(m_shuffle);
    renumberForm->addRow(QStringLiteral("Ziarno losowania:"), m_seed);
    renumberForm->addRow(QStringLiteral("Zachowaj numery:"), m_keep);
    renumberForm->addRow(renumberButton);
    connect(renumberButton, &QToolButton::clicked, this, &BookPage::RenumberClick);

    m_mapping = new QListWidget(this);
    m_mapping->setObjectName(QStringLiteral("Przyporzadkowanie"));
    m_mapping->setUniformItemSizes(true);
    m_mapping->setMinimumHeight(120);
    // Enabled only after a renumbering has filled m_mappingCsv.
    m_saveMap = commandButton(renumber, "ZapiszMape", QStringLiteral("Zapisz przyporządkowanie…"));
    m_saveMap->setEnabled(false);
    connect(m_saveMap, &QToolButton::clicked, this, &BookPage::saveMapping);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Postep"));
    m_progress->setValue(0);
    m_status =
        new QLabel(QStringLiteral("Obie komendy czytają plik gry tak, jak jest zapisany."), this);
    m_status->setObjectName(QStringLiteral("Stan"));
    m_status->setWordWrap(true);

    auto* groups = new QHBoxLayout;
    groups->addWidget(print);
    groups->addWidget(renumber);
    layout->addLayout(groups);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    auto* mappingRow = new QHBoxLayout;
    // A list says no label's text: it is named by it.
    const QString mappingName = QStringLiteral("Numery po przenumerowaniu");
    m_mapping->setAccessibleName(mappingName);
    auto* mappingLabel = new QLabel(mappingName + QLatin1Char(':'), this);
    mappingLabel->setBuddy(m_mapping);
    mappingRow->addWidget(mappingLabel);
    mappingRow->addStretch();
    mappingRow->addWidget(m_saveMap);
    layout->addLayout(mappingRow);
    layout->addWidget(m_mapping, 1);
    // Tab as the page reads: the row's button stands above the list.
    setTabOrder(m_saveMap, m_mapping);
}

// The print thread's function uses `this`. Setting m_stop makes the progress callback return false
// and the thread skip the write. wait() then blocks until the function has returned, so it never
// runs against a destroyed page. printingEnded will not run any more, so the thread object is
// deleted here directly.
BookPage::~BookPage() {
    if (m_printing) {
        m_stop = true;
        m_printing->wait();
        delete m_printing;
    }
}

BookPage* BookPage::install(EditorHost& window) {
    auto* page = new BookPage(window);
    window.addReviewPage(page, QStringLiteral("Książka"));
    return page;
}

QString BookPage::gamePath() const {
    return m_window.gameFilePath();
}

// Shows the "open a game first" message itself, so callers only return on false.
bool BookPage::haveGame() {
    if (!gamePath().isEmpty())
        return true;
    m_window.dialogs().information(this, velmora::gui::kInformationCaption,
                                   QStringLiteral("Otwórz najpierw plik gry."));
    return false;
}

void BookPage::PrintClick() {
    // Everything runs under guard: a read error, a refused output or another exception thrown here
    // reaches the window's error box instead of the event loop.
    m_window.guard([this] {
        // The book is made from the file: modified fields are asked about first.
        if (m_printing || !haveGame() || !m_window.mayReadFile())
            return;
        const bool epub = m_format->currentIndex() == 1;
        const QFileInfo game(gamePath());
        const QString suffix = epub ? QStringLiteral("epub") : QStringLiteral("pdf");
        const QString suggested = game.dir().filePath(game.completeBaseName() + u'.' + suffix);
        const QString output = m_window.dialogs().saveFile(
            this, QStringLiteral("Drukuj książkę"), suggested,
            epub ? QStringLiteral("E-book EPUB (*.epub)") : QStringLiteral("Dokument PDF (*.pdf)"),
            suffix);
        if (output.isEmpty())
            return;
        // The book never replaces the open game nor any other game file.
        velmora::checkOutputs(nativePath(gamePath()),
                              {{nativePath(output), velmora::OutputKind::document, {}}});
        // Read synchronously, so an unreadable file is reported before the progress bar and
        // buttons change state.
        auto content = velmora::book::readBook(readGame(gamePath()));
        velmora::book::PrintOptions options;
        options.paper =
            m_paper->currentIndex() == 1 ? velmora::book::Paper::A4 : velmora::book::Paper::A5;
        options.columns = m_columns->currentIndex() + 1;
        options.duplex = m_duplex->isChecked();
        velmora::book::EpubOptions epubOptions;
        epubOptions.modified = velmora::book::modifiedTimeOf(nativePath(gamePath()));

        m_status->setText(QStringLiteral("Drukowanie…"));
        const int total = static_cast<int>(content.paragraphs.size());
        // The maximum is at least 1. With zero paragraphs the range becomes 0..1 instead of 0..0,
        // which QProgressBar would show as a busy indicator.
        m_progress->setRange(0, std::max(1, total));
        m_progress->setValue(0);
        m_print->setEnabled(false);
        m_cancel->setEnabled(true);
        // The shared state is reset before the thread starts, so a result from an earlier printing
        // is never read as this one's.
        m_stop = false;
        m_printed = false;
        m_printError = nullptr;
        m_printOutput = output;
        m_printCount = total;
        m_printNotes.clear();
        // Notes from reading the book are collected now. Notes from printing are appended later by
        // queued calls.
        for (const auto& note : content.notes)
            m_printNotes << fromUtf8(note);
        // Options, output path and game path are captured by value, and the content is moved in,
        // so the thread never reads the widgets. It still reaches the page through `this`: for
        // m_stop, m_progress, m_status and its result fields.
        m_printing = QThread::create([this, epub, options, epubOptions, output,
                                      gameFile = gamePath(), content = std::move(content)] {
            try {
                std::string bytes;
                if (epub) {
                    bytes = velmora::book::writeEpub(content, epubOptions);
                } else {
                    const auto printed = velmora::book::printBookWithNotes(
                        content, options, [this](int done, int total) {
                            // The bar is updated on every 25th paragraph and on the last. With 60
                            // paragraphs that is 25, 50 and 60. The callback returns false once a
                            // stop has been asked for.
                            if (done % 25 == 0 || done == total)
                                QMetaObject::invokeMethod(
                                    m_progress, [bar = m_progress, done] { bar->setValue(done); },
                                    Qt::QueuedConnection);
                            return !m_stop;
                        });
                    bytes.assign(printed.pdf.constData(),
                                 static_cast<std::size_t>(printed.pdf.size()));
                    // Each note is appended by a call queued to the GUI thread, so only that
                    // thread touches m_printNotes. The calls are posted before the thread's
                    // finished signal, so printingEnded sees them.
                    for (const auto& note : printed.notes)
                        QMetaObject::invokeMethod(
                            m_status, [this, text = fromUtf8(note)] { m_printNotes << text; },
                            Qt::QueuedConnection);
                }
                // A stop asked for before the write leaves no file at all.
                if (m_stop)
                    return;
                // The write needs the game path so that writeOutput can refuse the game as the
                // target.
                writeOutput(gameFile, output, bytes);
                // Set only after a successful write. A cancelled or failed print leaves it false.
                m_printed = true;
            } catch (...) {
                // Every exception is kept and rethrown on the GUI thread by printingEnded, since
                // none may leave the thread's function.
                m_printError = std::current_exception();
            }
        });
        // The page lives in the GUI thread, so this connection is queued: printingEnded runs there
        // after the thread's function has returned.
        connect(m_printing, &QThread::finished, this, &BookPage::printingEnded);
        m_printing->start();
    });
}

// Only asks for a stop; the buttons and status are reset in printingEnded. For an EPUB the flag is
// read only after the whole book is made, just before writing.
void BookPage::cancelPrinting() {
    if (!m_printing)
        return;
    m_stop = true;
    m_cancel->setEnabled(false);
    m_status->setText(QStringLiteral("Przerywanie drukowania…"));
}

void BookPage::printingEnded() {
    // deleteLater, not delete, because this slot runs from a signal of that thread object.
    m_printing->deleteLater();
    m_printing = nullptr;
    m_print->setEnabled(true);
    m_cancel->setEnabled(false);
    // The outcomes are checked in order: an error, then a stop with no file written, then success.
    if (m_printError) {
        m_status->setText(QStringLiteral("Nie zapisano książki."));
        m_progress->setValue(0);
        // The exception is copied out and m_printError cleared before rethrowing, so the next
        // printing starts without it.
        const auto error = m_printError;
        m_printError = nullptr;
        m_window.guard([error] { std::rethrow_exception(error); });
        return;
    }
    if (!m_printed) {
        m_progress->setValue(0);
        m_status->setText(QStringLiteral("Drukowanie przerwane; nic nie zapisano."));
        return;
    }
    m_progress->setValue(m_progress->maximum());
    QString text = QStringLiteral("Zapisano książkę %1 (paragrafów: %2).")
                       .arg(QFileInfo(m_printOutput).fileName())
                       .arg(m_printCount);
    for (const auto& note : m_printNotes)
        text += u'\n' + note;
    m_status->setText(text);
}

void BookPage::saveMapping() {
    m_window.guard([this] {
        // An empty m_mappingCsv means no renumbering has been done in this page yet.
        if (m_mappingCsv.empty() || !haveGame())
            return;
        const QFileInfo game(gamePath());
        const QString output = m_window.dialogs().saveFile(
            this, QStringLiteral("Zapisz przyporządkowanie numerów"),
            game.dir().filePath(game.completeBaseName() + QStringLiteral("-numery.csv")),
            QStringLiteral("Plik CSV (*.csv)"), QStringLiteral("csv"));
        if (output.isEmpty())
            return;
        // Goes through writeOutput like the book, so the CSV can never replace a game file.
        writeOutput(gamePath(), output, m_mappingCsv);
        m_status->setText(
            QStringLiteral("Zapisano przyporządkowanie %1.").arg(QFileInfo(output).fileName()));
    });
}

void BookPage::RenumberClick() {
    m_window.guard([this] {
        // The renumbered game is made from the file and then opened: modified fields are asked
        // about first, so a "save" goes into the book's numbers and nothing is dropped unasked.
        if (!haveGame() || !m_window.mayReplaceFields())
            return;
        auto& dialogs = m_window.dialogs();
        // A list that cannot be parsed gives no value and stops here, before the game file is
        // read.
        const auto keep = velmora::renumber::parseNumberList(m_keep->text().toStdString());
        if (!keep) {
            dialogs.error(this, velmora::gui::kInformationCaption,
                          QStringLiteral("Zachowane numery podaj jako numery paragrafów "
                                         "rozdzielone przecinkami, np. 1, 25."));
            return;
        }
        velmora::renumber::Options options;
        options.shuffle = m_shuffle->isChecked();
        options.seed = static_cast<std::uint64_t>(m_seed->value());
        options.keep = *keep;
        velmora::renumber::Result result;
        try {
            result = velmora::renumber::renumberGame(readGame(gamePath()), options);
        } catch (const velmora::renumber::KeepError& e) {
            dialogs.error(this, velmora::gui::kInformationCaption,
                          QStringLiteral("Zachowane numery: ") + QString::fromUtf8(e.what()));
            return;
        }
        const QString suggested =
            qtPath(velmora::renumber::defaultOutputPath(nativePath(gamePath())));
        const QString output =
            dialogs.saveFile(this, QStringLiteral("Zapisz przenumerowaną grę"), suggested,
                             QStringLiteral("Plik Gry Tekstowej (*.pgt)"), QStringLiteral("pgt"));
        if (output.isEmpty())
            return;
        // The extra question comes only when the chosen result is the open game itself. Cancelling
        // leaves that file untouched.
        if (samePlace(output, gamePath()) &&
            !dialogs.confirm(this, velmora::gui::kInformationCaption,
                             QStringLiteral("To jest otwarty plik gry. Zastąpić go wersją z "
                                            "nowymi numerami?")))
            return;
        // Written with writeFileAtomic, not writeOutput, because the result is itself a game and
        // may, once confirmed, be the open game, which writeOutput refuses as a target.
        velmora::writeFileAtomic(nativePath(output), result.bytes);
        // The write comes first, so the editor opens the renumbered file.
        m_window.openGameFile(output);

        // The whole mapping goes into the scrolling list and, on request, a CSV file; the box
        // and the status line get a summary that fits them.
        m_mapping->clear();
        QStringList rows;
        int changed = 0;
        for (const auto& note : result.notes)
            rows << QStringLiteral("Wiersz %1: ").arg(note.line) +
                        fromUtf8(velmora::renumber::describe(note));
        for (const auto& [from, to] : result.map) {
            rows << QStringLiteral("%1 → %2").arg(from).arg(to);
            // Counts only numbers that moved. For example, the map {1→1, 2→5, 3→2} gives 2.
            changed += from != to;
        }
        m_mapping->addItems(rows);
        m_mappingCsv = velmora::renumber::mappingCsv(result);
        m_saveMap->setEnabled(true);
        QString text = QStringLiteral("Przenumerowano paragrafy (%1); zmienione numery: %2.")
                           .arg(result.map.size())
                           .arg(changed);
        if (!result.notes.empty())
            text += QStringLiteral(" Uwagi: %1 (na liście poniżej).").arg(result.notes.size());
        m_status->setText(text);
        // The dialog gets the status text plus a pointer to the list and the CSV button; the
        // status line keeps only the summary.
        text += QStringLiteral("\n\nPełne przyporządkowanie numerów jest na liście na stronie "
                               "„Książka”; przycisk „Zapisz przyporządkowanie…” zapisuje je "
                               "jako plik CSV.");
        dialogs.information(this, velmora::gui::kInformationCaption, text);
    });
}
