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
    return QString::fromLatin1(velmora::game::kEditorFilter);
}

void box(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    QMessageBox message(icon, caption, text, QMessageBox::Ok, parent);
    message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    message.exec();
}

} // namespace

QString QtEditorDialogs::saveGameFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Zapisuj"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(gameFilter());
    dialog.setDefaultSuffix(QString::fromLatin1(velmora::game::kExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::saveMapFile(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, QStringLiteral("Eksportuj mapę"), suggested);
    dialog.setObjectName(QStringLiteral("EksportujMape"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Obraz SVG (*.svg)"), QStringLiteral("Tekst Graphviza DOT (*.dot *.gv)")});
    dialog.setDefaultSuffix(QStringLiteral("svg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                                  const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, caption, suggested);
    dialog.setObjectName(QStringLiteral("ZapiszPlik"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::openGameFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Otwieraj"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(gameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::openFile(QWidget* parent, const QString& caption, const QString& filter) {
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(QStringLiteral("OtworzPlik"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::newGameFile(QWidget* parent, const QString& caption,
                                     const QString& suggested) {
    QFileDialog dialog(parent, caption, suggested);
    dialog.setObjectName(QStringLiteral("NowyPlikGry"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(gameFilter());
    dialog.setDefaultSuffix(QString::fromLatin1(velmora::game::kExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtEditorDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& prompt,
                                      const QString& start) {
    QFileDialog dialog(parent, title, start);
    dialog.setObjectName(QStringLiteral("Dialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the native one has no place for a prompt
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
    if (auto* line = dialog.findChild<QLineEdit*>()) {
        line->setMaxLength(maxLength);
        line->setValidator(&validator);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

bool QtEditorDialogs::confirm(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox message(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
    message.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    message.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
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
    return dialog->exec();
}

bool QtEditorDialogs::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void QtEditorDialogs::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}
