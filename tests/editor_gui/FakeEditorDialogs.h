// The editor's dialogs for tests: every answer comes from a queue the test fills beforehand, and
// every question is recorded. A question without a queued answer fails the test.
#pragma once

#include "EditorDialogs.h"

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <QTest>
#include <functional>
#include <optional>

class FakeEditorDialogs : public EditorDialogs {
public:
    QQueue<QString> savePaths;            // answers of saveGameFile ("" cancels)
    QQueue<QString> openPaths;            // answers of openGameFile ("" cancels)
    QQueue<QString> mapPaths;             // answers of saveMapFile ("" cancels)
    QQueue<QString> filePaths;            // answers of saveFile ("" cancels)
    QQueue<QString> openFilePaths;        // answers of openFile ("" cancels)
    QQueue<QString> newGamePaths;         // answers of newGameFile ("" cancels)
    QQueue<QString> folders;              // answers of chooseFolder
    QQueue<std::optional<QString>> texts; // answers of getText
    QQueue<bool> confirms;                // answers of confirm
    QQueue<int> dialogResults;            // results of execDialog
    QQueue<SaveAnswer> saveAnswers;       // answers of askSave
    // Runs while askSave's question is open, as a modal box would (e.g. take the focus).
    std::function<void()> whileAsking;

    QStringList asked;  // one line per question, "kind|caption|text"
    QStringList errors; // the texts of the error boxes
    QStringList informations;
    QList<QDialog*> shownDialogs;
    int maxLengthAsked = -1;
    QList<QPair<QString, QStringList>> started;
    bool reallyStart = false; // startDetached starts the program for real (QtEditorDialogs)
    QList<QUrl> opened;

    QString saveGameFile(QWidget*) override {
        asked << QStringLiteral("save");
        return take(savePaths, "saveGameFile");
    }
    QString openGameFile(QWidget*) override {
        asked << QStringLiteral("open");
        return take(openPaths, "openGameFile");
    }
    QString saveMapFile(QWidget*, const QString& suggested) override {
        asked << QStringLiteral("savemap|%1").arg(suggested);
        return take(mapPaths, "saveMapFile");
    }
    QString saveFile(QWidget*, const QString& caption, const QString& suggested,
                     const QString& filter, const QString& suffix) override {
        asked << QStringLiteral("savefile|%1|%2|%3|%4").arg(caption, suggested, filter, suffix);
        return take(filePaths, "saveFile");
    }
    QString openFile(QWidget*, const QString& caption, const QString& filter) override {
        asked << QStringLiteral("openfile|%1|%2").arg(caption, filter);
        return take(openFilePaths, "openFile");
    }
    QString newGameFile(QWidget*, const QString& caption, const QString& suggested) override {
        asked << QStringLiteral("newgame|%1|%2").arg(caption, suggested);
        return take(newGamePaths, "newGameFile");
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& prompt,
                         const QString& start) override {
        asked << QStringLiteral("folder|%1|%2|%3").arg(title, prompt, start);
        return take(folders, "chooseFolder");
    }
    std::optional<QString> getText(QWidget*, const QString& caption, const QString& prompt,
                                   int maxLength) override {
        asked << QStringLiteral("text|%1|%2").arg(caption, prompt);
        maxLengthAsked = maxLength;
        return take(texts, "getText");
    }
    bool confirm(QWidget*, const QString& caption, const QString& text) override {
        asked << QStringLiteral("confirm|%1|%2").arg(caption, text);
        return take(confirms, "confirm");
    }
    SaveAnswer askSave(QWidget*, const QString& caption, const QString& text) override {
        asked << QStringLiteral("asksave|%1|%2").arg(caption, text);
        if (whileAsking)
            whileAsking();
        return take(saveAnswers, "askSave");
    }
    void information(QWidget*, const QString& caption, const QString& text) override {
        asked << QStringLiteral("information|%1|%2").arg(caption, text);
        informations << text;
    }
    void error(QWidget*, const QString& caption, const QString& text) override {
        asked << QStringLiteral("error|%1|%2").arg(caption, text);
        errors << text;
    }
    int execDialog(QDialog* dialog) override {
        asked << QStringLiteral("exec|%1").arg(dialog->objectName());
        shownDialogs << dialog;
        return dialogResults.isEmpty() ? QDialog::Accepted : dialogResults.dequeue();
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        asked << QStringLiteral("start|%1").arg(program);
        started.append({program, arguments});
        return reallyStart ? QtEditorDialogs().startDetached(program, arguments) : true;
    }
    void openUrl(const QUrl& url) override {
        asked << QStringLiteral("url|%1").arg(url.toString());
        opened << url;
    }

    // Whether every queued answer was used.
    bool drained() const {
        return savePaths.isEmpty() && openPaths.isEmpty() && mapPaths.isEmpty() &&
               openFilePaths.isEmpty() && newGamePaths.isEmpty() && folders.isEmpty() &&
               texts.isEmpty() && confirms.isEmpty() && saveAnswers.isEmpty();
    }

private:
    template <class T> static T take(QQueue<T>& queue, const char* what) {
        if (queue.isEmpty()) {
            QTest::qFail(QByteArray("unexpected dialog: ").append(what).constData(), __FILE__,
                         __LINE__);
            return T{};
        }
        return queue.dequeue();
    }
};
