/*
 * Carries out the editor's dialogs with Qt: file and folder questions, a text prompt that takes
 * only Windows-1250 characters, a confirmation, a three-way save question, message boxes, and the
 * launching of programs and URLs. Every file question goes through askForFile, which turns a
 * FileQuestion into a QFileDialog for opening or saving, and chosen, which runs it and returns the
 * first selected path or an empty string. File dialogs and the save question carry object names.
 * Button texts are set explicitly, and each dialog runs modally with exec, so every call returns
 * only when the dialog closes.
 */
#include "EditorDialogs.h"

#include "Cp1250Input.h"
#include "GameFormat.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace {

QString gameFilter() {
    // The filter text is decoded as Latin-1 bytes.
    return QString::fromLatin1(velmora::game::kEditorFilter);
}

void box(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox message(icon, caption, text, QMessageBox::Ok, parent);
    // The Ok button is relabelled "OK" whatever the toolkit's translation would show.
    message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    message.exec();
}

// What every file dialog of the editor has: its object name (a handle for tests), whether it
// names a file to write or one that exists, the name filters (several apart by ";;") and, for a
// file to write, the suffix added to a name without one.
struct FileQuestion {
    // Defaults let each caller name only the fields it needs in designated initializers; an empty
    // caption or suggested path leaves the dialog's own title and starting place.
    const char* objectName = "";
    QString caption = {};
    QString suggested = {};
    bool write = false;
    QString filters = {};
    QString suffix = {};
    // A game file named for New is asked about by the editor itself (it is not overwritten).
    bool ownOverwriteQuestion = false;
};

// The file or folder chosen; empty when the dialog was cancelled.
QString chosen(QFileDialog& dialog) {
    // Cancel and an accepted dialog with nothing selected both yield an empty QString, so callers
    // test isEmpty() rather than a separate flag.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString askForFile(QWidget* parent, const FileQuestion& q) {
    QFileDialog dialog(parent, q.caption, q.suggested);
    dialog.setObjectName(QString::fromLatin1(q.objectName));
    // write picks AcceptSave with AnyFile, which accepts a name that does not exist yet; otherwise
    // AcceptOpen with ExistingFile, which accepts only a present file.
    dialog.setAcceptMode(q.write ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(q.write ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(q.filters);
    // The suffix is added only to a name typed without one: "mapa" becomes "mapa.svg" in
    // saveMapFile.
    if (!q.suffix.isEmpty())
        dialog.setDefaultSuffix(q.suffix);
    if (q.ownOverwriteQuestion)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return chosen(dialog);
}

QString gameSuffix() {
    return QString::fromLatin1(velmora::game::kExtension);
}

} // namespace

QString QtEditorDialogs::saveGameFile(QWidget* parent) {
    // No caption or suggested path is given, so the dialog shows its default title and starts in
    // its default folder.
    return askForFile(parent, {.objectName = "Zapisuj",
                               .write = true,
                               .filters = gameFilter(),
                               .suffix = gameSuffix(),
                               .ownOverwriteQuestion = true});
}

QString QtEditorDialogs::saveMapFile(QWidget* parent, const QString& suggested) {
    // Two filters separated by ";;"; the svg suffix is the one added to a name given without a
    // suffix.
    return askForFile(
        parent, {.objectName = "EksportujMape",
                 .caption = QStringLiteral("Eksportuj mapę"),
                 .suggested = suggested,
                 .write = true,
                 .filters = QStringLiteral("Obraz SVG (*.svg);;Tekst Graphviza DOT (*.dot *.gv)"),
                 .suffix = QStringLiteral("svg")});
}

QString QtEditorDialogs::saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                                  const QString& filter, const QString& suffix) {
    return askForFile(parent, {.objectName = "ZapiszPlik",
                               .caption = caption,
                               .suggested = suggested,
                               .write = true,
                               .filters = filter,
                               .suffix = suffix});
}

QString QtEditorDialogs::openGameFile(QWidget* parent) {
    // write is left false, so only an existing game file can be chosen.
    return askForFile(parent, {.objectName = "Otwieraj", .filters = gameFilter()});
}

QString QtEditorDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter) {
    return askForFile(parent, {.objectName = "OtworzPlik", .caption = caption, .filters = filter});
}

QString QtEditorDialogs::newGameFile(QWidget* parent, const QString& caption,
                                     const QString& suggested) {
    // Same setup as saveGameFile, plus a caption and a suggested path, and the overwrite question
    // again left to the caller.
    return askForFile(parent, {.objectName = "NowyPlikGry",
                               .caption = caption,
                               .suggested = suggested,
                               .write = true,
                               .filters = gameFilter(),
                               .suffix = gameSuffix(),
                               .ownOverwriteQuestion = true});
}

QString QtEditorDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& prompt,
                                      const QString& start) {
    QFileDialog dialog(parent, title, start);
    dialog.setObjectName(QStringLiteral("Dialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the native one has no place for a prompt
    // The "Look in" label is reused to show the prompt, which the non-native dialog allows.
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    return chosen(dialog);
}

std::optional<QString> QtEditorDialogs::getText(QWidget* parent, const QString& caption,
                                                const QString& prompt, int maxLength) {
    velmora::gui::Cp1250Validator validator; // outlives the dialog that uses it
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    // The input dialog's own line edit gets the length limit and the validator; if none is found,
    // the text is taken unchecked.
    if (auto* line = dialog.findChild<QLineEdit*>()) {
        line->setMaxLength(maxLength);
        line->setValidator(&validator);
    }
    // nullopt on cancel keeps it apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

bool QtEditorDialogs::confirm(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox message(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
    message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    message.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Enter means OK and Escape means Cancel; any result other than Ok returns false.
    message.setDefaultButton(QMessageBox::Ok);
    message.setEscapeButton(QMessageBox::Cancel);
    return message.exec() == QMessageBox::Ok;
}

EditorDialogs::SaveAnswer QtEditorDialogs::askSave(QWidget* parent, const QString& caption,
                                                   const QString& text) {
    QMessageBox message(QMessageBox::Warning, caption, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    message.setObjectName(QStringLiteral("PytanieZapis"));
    message.button(QMessageBox::Yes)->setText(QStringLiteral("Tak"));
    message.button(QMessageBox::No)->setText(QStringLiteral("Nie"));
    message.button(QMessageBox::Cancel)->setText(QStringLiteral("Anuluj"));
    message.setDefaultButton(QMessageBox::Yes);
    message.setEscapeButton(QMessageBox::Cancel);
    // Any result but Yes or No, including Escape or closing the box, counts as Cancel.
    switch (message.exec()) {
    case QMessageBox::Yes:
        return SaveAnswer::Yes;
    case QMessageBox::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

void QtEditorDialogs::information(QWidget* parent, const QString& caption, const QString& text) {
    box(parent, QMessageBox::Information, caption, text);
}

void QtEditorDialogs::error(QWidget* parent, const QString& caption, const QString& text) {
    box(parent, QMessageBox::Critical, caption, text);
}

int QtEditorDialogs::execDialog(QDialog* dialog) {
    // Returns the dialog's own result code, after it has run modally.
    return dialog->exec();
}

bool QtEditorDialogs::startDetached(const QString& program, const QStringList& arguments) {
    // True only when the program was started; it then runs apart from the editor.
    return QProcess::startDetached(program, arguments);
}

void QtEditorDialogs::openUrl(const QUrl& url) {
    // The result of openUrl is not passed on, so a failed open goes unreported.
    QDesktopServices::openUrl(url);
}
