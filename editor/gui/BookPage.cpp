#include "BookPage.h"

#include "Book.h"
#include "BookPdf.h"
#include "EditorDialogs.h"
#include "EditorHost.h"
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
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

using velmora::editor::EditorHost;

namespace {

std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The bytes of the game file; the store's error when it cannot be read.
std::string readGame(const QString& path) {
    auto bytes = velmora::readFileBytes(nativePath(path));
    if (!bytes)
        throw velmora::ProfileError("Nie można odczytać pliku " + path.toStdString());
    return std::move(*bytes);
}

bool samePlace(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    return x.exists() && y.exists() ? x.canonicalFilePath() == y.canonicalFilePath()
                                    : x.absoluteFilePath() == y.absoluteFilePath();
}

QToolButton* commandButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

BookPage::BookPage(EditorHost& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(QStringLiteral("Ksiazka"));
    auto* layout = new QVBoxLayout(this);

    auto* print = new QGroupBox(QStringLiteral("Książka do druku (PDF)"), this);
    auto* printForm = new QFormLayout(print);
    m_paper = new QComboBox(print);
    m_paper->setObjectName(QStringLiteral("Papier"));
    m_paper->addItems({QStringLiteral("A5"), QStringLiteral("A4")});
    m_columns = new QComboBox(print);
    m_columns->setObjectName(QStringLiteral("Szpalty"));
    m_columns->addItems({QStringLiteral("1"), QStringLiteral("2")});
    auto* printButton = commandButton(print, "Drukuj", QStringLiteral("Drukuj…"));
    printForm->addRow(QStringLiteral("Format strony:"), m_paper);
    printForm->addRow(QStringLiteral("Szpalty:"), m_columns);
    printForm->addRow(printButton);
    connect(printButton, &QToolButton::clicked, this, &BookPage::PrintClick);

    auto* renumber = new QGroupBox(QStringLiteral("Nowe numery paragrafów"), this);
    auto* renumberForm = new QFormLayout(renumber);
    m_shuffle = new QCheckBox(QStringLiteral("Losowa kolejność"), renumber);
    m_shuffle->setObjectName(QStringLiteral("Tasuj"));
    m_seed = new QSpinBox(renumber);
    m_seed->setObjectName(QStringLiteral("Ziarno"));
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
    layout->addStretch();
}

BookPage* BookPage::install(EditorHost& window) {
    auto* page = new BookPage(window);
    window.addReviewPage(page, QStringLiteral("Książka"));
    return page;
}

QString BookPage::gamePath() const {
    return m_window.gameFilePath();
}

bool BookPage::haveGame() {
    if (!gamePath().isEmpty())
        return true;
    m_window.dialogs().information(this, velmora::gui::kInformationCaption,
                                   QStringLiteral("Otwórz najpierw plik gry."));
    return false;
}

void BookPage::PrintClick() {
    m_window.guard([this] {
        // The book is made from the file: modified fields are asked about first.
        if (!haveGame() || !m_window.mayReadFile())
            return;
        const QFileInfo game(gamePath());
        const QString suggested =
            game.dir().filePath(game.completeBaseName() + QStringLiteral(".pdf"));
        const QString output = m_window.dialogs().saveFile(
            this, QStringLiteral("Drukuj książkę"), suggested,
            QStringLiteral("Dokument PDF (*.pdf)"), QStringLiteral("pdf"));
        if (output.isEmpty())
            return;
        const auto content = velmora::book::readBook(readGame(gamePath()));
        velmora::book::PrintOptions options;
        options.paper =
            m_paper->currentIndex() == 1 ? velmora::book::Paper::A4 : velmora::book::Paper::A5;
        options.columns = m_columns->currentIndex() + 1;
        m_status->setText(QStringLiteral("Drukowanie…"));
        m_progress->setRange(0, std::max<int>(1, static_cast<int>(content.paragraphs.size())));
        m_progress->setValue(0);
        const QByteArray pdf =
            velmora::book::printBook(content, options, [this](int done, int total) {
                if (done % 25 == 0 || done == total) {
                    m_progress->setValue(done);
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                }
                return true;
            });
        velmora::writeFileAtomic(
            nativePath(output),
            std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
        m_progress->setValue(m_progress->maximum());
        QString text = QStringLiteral("Zapisano książkę %1 (paragrafów: %2).")
                           .arg(QFileInfo(output).fileName())
                           .arg(content.paragraphs.size());
        for (const auto& note : content.notes)
            text += QLatin1Char('\n') + fromUtf8(note);
        m_status->setText(text);
    });
}

void BookPage::RenumberClick() {
    m_window.guard([this] {
        // The renumbered game is made from the file and then opened: modified fields are asked
        // about first, so a "save" goes into the book's numbers and nothing is dropped unasked.
        if (!haveGame() || !m_window.mayReplaceFields())
            return;
        auto& dialogs = m_window.dialogs();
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
            QString::fromStdString(velmora::renumber::defaultOutputPath(gamePath().toStdString()));
        const QString output =
            dialogs.saveFile(this, QStringLiteral("Zapisz przenumerowaną grę"), suggested,
                             QStringLiteral("Plik Gry Tekstowej (*.pgt)"), QStringLiteral("pgt"));
        if (output.isEmpty())
            return;
        if (samePlace(output, gamePath()) &&
            !dialogs.confirm(this, velmora::gui::kInformationCaption,
                             QStringLiteral("To jest otwarty plik gry. Zastąpić go wersją z "
                                            "nowymi numerami?")))
            return;
        velmora::writeFileAtomic(nativePath(output), result.bytes);
        m_window.openGameFile(output);

        QStringList lines;
        for (const auto& [from, to] : result.map)
            if (from != to)
                lines << QStringLiteral("%1 → %2").arg(from).arg(to);
        QString text =
            QStringLiteral("Przenumerowano paragrafy (%1); zmienione numery: %2.")
                .arg(result.map.size())
                .arg(lines.isEmpty() ? QStringLiteral("brak") : lines.join(QStringLiteral(", ")));
        for (const auto& note : result.notes)
            text += QStringLiteral("\nWiersz %1: ").arg(note.line) +
                    fromUtf8(velmora::renumber::describe(note));
        m_status->setText(text);
        dialogs.information(this, velmora::gui::kInformationCaption, text);
    });
}
