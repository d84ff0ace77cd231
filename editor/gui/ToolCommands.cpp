/*
 * Implements the toolbar commands as free functions that take the parent widget, the EditorDialogs
 * used for every question and message, and the game file's path. ToolCommands wraps them for the
 * main window: before each command it waits for the session's pending saves, then passes the
 * session's path and build folder. Paths cross between QString and native bytes through nativePath
 * and qtPath. Optimize alone runs as a queued write, with a completion callback. The other
 * commands run to completion on the calling thread, and library exceptions propagate to the
 * caller.
 */
#include "ToolCommands.h"

#include "Distribution.h"
#include "EditorDialogs.h"
#include "Exchange.h"
#include "FilePath.h"
#include "GameSession.h"
#include "GameText.h"
#include "Guard.h"
#include "Optimize.h"
#include "Publish.h"
#include "SaveQueue.h"

#include "Choices.h"
#include "Cp1250.h"
#include "EditorData.h"
#include "FileNames.h"
#include "ProfileStore.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

namespace velmora::gui {

namespace {

// The folder with a separator at its end, as the library expects it.
std::string folderPath(const QString& folder) {
    return distribution::withSeparator(nativePath(QDir::toNativeSeparators(folder)));
}

// The whole file at `path`; ReadError when it cannot be read.
std::string fileBytes(const QString& path) {
    return readFileOrThrow(nativePath(path));
}

// Each std::string becomes a QString through fromStdString, which decodes UTF-8.
QStringList linesOf(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list << QString::fromStdString(line);
    return list;
}

// Shared by the import and export file dialogs.
const QString kStoryFilter =
    QStringLiteral("Opowieść Twee 3 lub gra w JSON-ie (*.twee *.tw *.json)");

} // namespace

// Order matters: the story and the target file are both chosen before anything is read, so
// cancelling either dialog returns nullopt with nothing touched. The suggested target is the
// story's path with its extension replaced by ".pgt".
std::optional<ImportedGame> importCommand(QWidget* parent, EditorDialogs& dialogs) {
    const QString story =
        dialogs.openFile(parent, QStringLiteral("Importuj opowieść"), kStoryFilter);
    if (story.isEmpty())
        return std::nullopt;
    const QString game =
        dialogs.newGameFile(parent, QStringLiteral("Zapisz zaimportowaną grę jako"),
                            qtPath(exchange::withExtension(nativePath(story), ".pgt")));
    if (game.isEmpty())
        return std::nullopt;
    // Read once, so a retry after the character question imports the same bytes without reading
    // the file again.
    const std::string bytes = fileBytes(story);
    const exchange::Format format = exchange::formatOfName(nativePath(story));
    std::vector<std::string> report;
    // The first attempt passes false. Only when it throws UnknownCharacter and the author agrees
    // is it repeated with true, which puts "?" in place of such characters; any other exception
    // leaves this function.
    try {
        report = exchange::importStory(bytes, format, nativePath(game), false);
    } catch (const exchange::UnknownCharacter& e) {
        if (!dialogs.confirm(
                parent, QStringLiteral("Importuj"),
                QStringLiteral("%1: znak %2 nie ma odpowiednika w Windows-1250, więc nie może "
                               "stanąć w pliku gry.\n\nZaimportować opowieść ze znakiem „?” w "
                               "miejscu każdego takiego znaku?")
                    .arg(QString::fromStdString(e.place), QString::fromStdString(e.character))))
            return std::nullopt;
        report = exchange::importStory(bytes, format, nativePath(game), true);
    }
    return ImportedGame{game, linesOf(report)};
}

// The output format follows the chosen output name, not the game file. An empty notes list gives a
// one-line message; otherwise the notes go into the report window under the same sentence.
void exportCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path) {
    if (path.isEmpty())
        return;
    const QString output =
        dialogs.saveFile(parent, QStringLiteral("Eksportuj grę"),
                         qtPath(exchange::withExtension(nativePath(path), ".twee")), kStoryFilter,
                         QStringLiteral("twee"));
    if (output.isEmpty())
        return;
    const std::vector<std::string> notes = exchange::exportGame(
        fileBytes(path), nativePath(path), exchange::formatOfName(nativePath(output)),
        nativePath(output), exchange::Replace::sameKind);
    const QString written = QStringLiteral("Gra zapisana jako %1.").arg(output);
    if (notes.empty())
        dialogs.information(parent, kInformationCaption, written);
    else
        showReport(parent, dialogs, QStringLiteral("Eksport"),
                   written + QStringLiteral(" Pominięto to, czego gra nie czyta:"), linesOf(notes));
}

// The window deletes itself on close, so nothing here keeps a pointer to it after execDialog.
void showReport(QWidget* parent, EditorDialogs& dialogs, const QString& caption,
                const QString& heading, const QStringList& lines) {
    // Deleted when closed; a test's dialogs keep it open for a look.
    auto* window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("Raport"));
    window->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(heading, window);
    label->setObjectName(QStringLiteral("RaportNaglowek"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(window);
    text->setObjectName(QStringLiteral("RaportTekst"));
    text->setReadOnly(true);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    layout->addWidget(buttons);
    // The default is 640 x 400, shrunk to fit the screen's available area less 32 x 64. On a 600 x
    // 400 area the bound is 568 x 336, and that becomes the size; on a larger screen 640 x 400
    // stays.
    QSize size(640, 400);
    // The parent's screen is used, or the primary screen without a parent; with no screen at all
    // the default size stands.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(32, 64));
    window->resize(size);
    dialogs.execDialog(window);
}

// Unlike the other commands, this one does not block. The file work runs as a job of `writes`, and
// the second lambda runs when that job ends. The completion lambda holds `dialogs` by reference
// and `parent` by pointer, so both must outlive the queued job.
void optimizeCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path,
                     SaveQueue& writes, std::function<void()> optimized) {
    if (path.isEmpty()) {
        dialogs.information(parent, kInformationCaption,
                            QStringLiteral("Otwórz najpierw do edycji plik, który chcesz "
                                           "zoptymalizować."));
        return;
    }
    struct Sizes {
        std::uint64_t before = 0;
        std::uint64_t after = 0;
    };
    // Shared because the work lambda fills the sizes and the completion lambda reads them after
    // this function has returned.
    auto sizes = std::make_shared<Sizes>();
    // Optimize keeps every value a read finds, so reads need not wait for it: it changes no
    // section.
    writes.start(
        [file = nativePath(path), sizes] {
            const optimize::Outcome outcome = optimize::optimizeFile(file);
            *sizes = {outcome.before, outcome.after};
        },
        [parent, &dialogs, sizes,
         optimized = std::move(optimized)](const std::exception_ptr& error) {
            // The error is rethrown inside guarded so that the guard shows it. The function then
            // returns, so neither the size report nor `optimized` runs after a failure.
            if (error) {
                guarded(parent, dialogs, [&error] { std::rethrow_exception(error); });
                return;
            }
            dialogs.information(
                parent, kInformationCaption,
                QString::fromStdString(optimize::reportText(sizes->before, sizes->after)));
            optimized();
        },
        {});
}

// The player is looked up in the editor's folder and then on the PATH. Its arguments are `options`
// followed by the path, so the plain Test passes only the path.
void testCommand(EditorDialogs& dialogs, const QString& editorFolder, const QString& path,
                 const QStringList& options) {
    if (path.isEmpty())
        return;
    const std::optional<std::string> player =
        distribution::findPlayer(folderPath(editorFolder), qgetenv("PATH").toStdString());
    if (!player)
        return;
    dialogs.startDetached(qtPath(*player), options + QStringList{path});
}

// Option names and values alternate in the order the player's command line takes them.
QStringList startOptions(const QString& number, const QString& inventory) {
    return {QStringLiteral("--paragraf"), number, QStringLiteral("--ekwipunek"), inventory};
}

// The name goes through a lossy Windows-1250 conversion before gameFileBase makes it a file base.
// `lastFolder` changes only when a folder was chosen, so a cancel keeps the previous start folder.
void buildCommand(QWidget* parent, EditorDialogs& dialogs, const QString& editorFolder,
                  const QString& path, const QString& nameField, QString& lastFolder) {
    const std::string name =
        filenames::gameFileBase(cp1250::fromUtf8Lossy(nameField.toStdString()));
    if (path.isEmpty())
        return;
    const QString folder = dialogs.chooseFolder(
        parent, QStringLiteral("Wybór katalogu"),
        QStringLiteral("Wybierz katalog gdzie ma zostać zapisana gra"), lastFolder);
    if (folder.isEmpty())
        return;
    lastFolder = folder;
    const distribution::BuildResult result =
        distribution::build(folderPath(editorFolder), nativePath(path), folderPath(folder), name);
    const QString message = QString::fromStdString(distribution::buildMessage(result));
    // result.ok() decides between the information box and the error box; buildMessage supplies the
    // text for either.
    if (result.ok())
        dialogs.information(parent, kInformationCaption, message);
    else
        dialogs.error(parent, QString::fromLatin1(kErrorCaption), message);
}

void publishCommand(QWidget* parent, EditorDialogs& dialogs, const QString& path,
                    const QString& nameField, QString& lastFolder) {
    if (path.isEmpty())
        return;
    const QString folder = dialogs.chooseFolder(
        parent, QStringLiteral("Wybór katalogu"),
        QStringLiteral("Wybierz katalog, w którym ma zostać zapisana strona gry"), lastFolder);
    if (folder.isEmpty())
        return;
    lastFolder = folder;
    // The page's full path is the chosen folder with its separator plus the file name made from
    // the game name.
    const std::string file = web::pageFileName(cp1250::fromUtf8Lossy(nameField.toStdString()));
    const std::string page = folderPath(folder) + file;
    QString message = QStringLiteral("Strona gry zapisana: %1").arg(qtPath(page));
    // What the page shows differently from the window player (a text that runs into the choice
    // rows), one line each, as the command-line publish reports it.
    for (const web::PublishWarning& warning : web::publish(nativePath(path), page))
        message += QStringLiteral("\nwiersz %1: %2")
                       .arg(warning.line)
                       .arg(QString::fromStdString(warning.message));
    dialogs.information(parent, kInformationCaption, message);
}

namespace {

// The folder of the executable `path`, ending in the platform's separator.
QString folderOf(const QString& path) {
    // absolutePath drops the file name and has no trailing slash. For "/opt/ed/edit" the result is
    // "/opt/ed/", with separators then made native.
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::toNativeSeparators(folder);
}

} // namespace

// The editor folder is worked out once here; every Test and Build uses it.
ToolCommands::ToolCommands(QWidget* parent, EditorDialogs& dialogs, GameSession& session,
                           const QString& executablePath)
    : m_parent(parent), m_dialogs(dialogs), m_session(session),
      m_editorFolder(folderOf(executablePath)) {}

// The new game is opened before the report is shown. The heading counts the report lines, or says
// everything fitted when there are none.
void ToolCommands::importGame(const std::function<void(const QString& path)>& open) {
    const std::optional<ImportedGame> imported = importCommand(m_parent, m_dialogs);
    if (!imported)
        return;
    open(imported->path);
    showReport(
        m_parent, m_dialogs, QStringLiteral("Import"),
        QStringLiteral("Gra zapisana w pliku %1. ").arg(imported->path) +
            (imported->report.isEmpty()
                 ? QStringLiteral("Cała opowieść zmieściła się w grze.")
                 : QStringLiteral("Co nie pasowało do gry (%1):").arg(imported->report.size())),
        imported->report);
}

void ToolCommands::test() {
    m_session.waitForAll(); // the player reads what was saved
    testCommand(m_dialogs, m_editorFolder, m_session.path());
}

// `number` is only quoted in the message; the check itself is done by the caller.
QString unplayableNumberText(const QString& number) {
    return QStringLiteral("Paragrafu %1 gracz nigdy nie pokaże: numer paragrafu musi być liczbą "
                          "dziesiętną bez zer na początku, znaku + i odstępów.")
        .arg(number);
}

// Checks run in a fixed order, and each failure returns quietly or with a message: no open game,
// no shown paragraph, a section name the player cannot start on, a cancelled inventory prompt. The
// warnings that follow only inform, and the player starts either way.
void ToolCommands::testHere(bool paragraphModified) {
    if (!m_session.isOpen())
        return;
    m_session.waitForAll();
    const QString number = m_session.shownParagraph();
    if (number.isEmpty()) {
        m_dialogs.information(m_parent, kInformationCaption,
                              QStringLiteral("Wybierz najpierw paragraf o numerze, od którego ma "
                                             "się zacząć test."));
        return;
    }
    // The player goes to the section its number names: "007" or "abc" it would never show.
    if (!game::plainNumber(m_session.shownSection())) {
        m_dialogs.information(m_parent, kInformationCaption, unplayableNumberText(number));
        return;
    }
    // The prompt accepts up to 32767 characters; an empty answer is valid, and only a cancel stops
    // the test.
    const std::optional<QString> inventory =
        m_dialogs.getText(m_parent, QStringLiteral("Testuj od paragrafu %1").arg(number),
                          QStringLiteral("Ekwipunek na początku testu (może być pusty):"), 32767);
    if (!inventory)
        return;
    // A missing section is reported instead of the unsaved-changes warning, so at most one of the
    // two messages appears.
    if (!velmora::editor::hasSection(m_session.sections(), m_session.shownSection()))
        m_dialogs.information(m_parent, kInformationCaption,
                              QStringLiteral("Paragrafu %1 nie ma jeszcze w pliku: gra pokaże "
                                             "pusty paragraf.")
                                  .arg(number));
    else if (paragraphModified)
        m_dialogs.information(m_parent, kInformationCaption,
                              QStringLiteral("Zmiany w paragrafie %1 nie są jeszcze zapisane: gra "
                                             "pokaże go takim, jaki jest w pliku.")
                                  .arg(number));
    testCommand(m_dialogs, m_editorFolder, m_session.path(), startOptions(number, *inventory));
}

void ToolCommands::build(const QString& name) {
    m_session.waitForAll(); // the copy holds every save
    buildCommand(m_parent, m_dialogs, m_editorFolder, m_session.path(), name,
                 m_session.buildFolder());
}

void ToolCommands::publish(const QString& name) {
    // Waits so that the published page reflects every save started before it.
    m_session.waitForAll();
    publishCommand(m_parent, m_dialogs, m_session.path(), name, m_session.buildFolder());
}

void ToolCommands::exportGame() {
    if (!m_session.isOpen()) {
        m_dialogs.information(m_parent, kInformationCaption,
                              QStringLiteral("Otwórz najpierw plik gry, który chcesz "
                                             "wyeksportować."));
        return;
    }
    // The session is known to be open here, so the wait always comes before an export of a path
    // that is not empty.
    m_session.waitForAll();
    exportCommand(m_parent, m_dialogs, m_session.path());
}

// There is no waitForAll: the optimization is itself queued in the session's saves. The lambda
// holds the session by pointer and calls rewritten only after a successful run.
void ToolCommands::optimize() {
    optimizeCommand(m_parent, m_dialogs, m_session.path(), m_session.saves(),
                    [session = &m_session] { session->rewritten(); });
}

} // namespace velmora::gui
