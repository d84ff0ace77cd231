#include "ToolCommands.h"

#include "Distribution.h"
#include "EditorDialogs.h"
#include "Guard.h"
#include "Optimize.h"
#include "Publish.h"
#include "SaveQueue.h"

#include "Cp1250.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

namespace velmora::gui {

namespace {

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString fromNative(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The folder with a separator at its end, as the library expects it.
std::string folderPath(const QString& folder) {
    return distribution::withSeparator(native(QDir::toNativeSeparators(folder)));
}

} // namespace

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
    auto sizes = std::make_shared<Sizes>();
    // Optimize keeps every value a read finds, so reads need not wait for it: it changes no
    // section.
    writes.start(
        [file = native(path), sizes] {
            const optimize::Outcome outcome = optimize::optimizeFile(file);
            *sizes = {outcome.before, outcome.after};
        },
        [parent, &dialogs, sizes,
         optimized = std::move(optimized)](const std::exception_ptr& error) {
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

void testCommand(EditorDialogs& dialogs, const QString& editorFolder, const QString& path,
                 const QStringList& options) {
    if (path.isEmpty())
        return;
    const std::optional<std::string> player =
        distribution::findPlayer(folderPath(editorFolder), qgetenv("PATH").toStdString());
    if (!player)
        return;
    dialogs.startDetached(fromNative(*player), options + QStringList{path});
}

QStringList startOptions(const QString& number, const QString& inventory) {
    return {QStringLiteral("--paragraf"), number, QStringLiteral("--ekwipunek"), inventory};
}

void buildCommand(QWidget* parent, EditorDialogs& dialogs, const QString& editorFolder,
                  const QString& path, const QString& nameField, QString& lastFolder) {
    const std::string name = distribution::gameName(native(nameField));
    if (path.isEmpty())
        return;
    const QString folder = dialogs.chooseFolder(
        parent, QStringLiteral("Wybór katalogu"),
        QStringLiteral("Wybierz katalog gdzie ma zostać zapisana gra"), lastFolder);
    if (folder.isEmpty())
        return;
    lastFolder = folder;
    const distribution::BuildResult result =
        distribution::build(folderPath(editorFolder), native(path), folderPath(folder), name);
    const QString message = QString::fromStdString(distribution::buildMessage(result));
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
    const std::string file = web::pageFileName(cp1250::fromUtf8Lossy(nameField.toStdString()));
    const std::string page = folderPath(folder) + file;
    web::publish(native(path), page);
    dialogs.information(parent, kInformationCaption,
                        QStringLiteral("Strona gry zapisana: %1").arg(fromNative(page)));
}

} // namespace velmora::gui
