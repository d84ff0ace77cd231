// The player's dialogs answered from queues, with every question recorded; nothing is shown.
#pragma once

#include "PlayerDialogs.h"

#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <QUrl>

class FakePlayerDialogs : public PlayerDialogs {
public:
    struct Error {
        QString caption;
        QString text;
    };

    QQueue<QString> openAnswers; // empty: the dialog is cancelled
    QQueue<std::optional<QColor>> colourAnswers;
    QQueue<int> dialogResults; // empty: the window is closed (Rejected)

    int openCalls = 0;
    QList<QColor> colourQuestions;
    QList<Error> errors;
    QList<QUrl> urls;
    QStringList dialogsShown; // object names of the windows shown modally

    QString openGameFile(QWidget*) override {
        ++openCalls;
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override {
        colourQuestions.append(initial);
        return colourAnswers.isEmpty() ? std::nullopt : colourAnswers.dequeue();
    }
    void error(QWidget*, const QString& caption, const QString& text) override {
        errors.append({caption, text});
    }
    QQueue<bool> questionAnswers; // empty: "Nie"
    QStringList questions;        // "caption|text" of every question asked
    bool question(QWidget*, const QString& caption, const QString& text) override {
        questions.append(caption + QLatin1Char('|') + text);
        return questionAnswers.isEmpty() ? false : questionAnswers.dequeue();
    }
    void openUrl(const QUrl& url) override { urls.append(url); }
    int execDialog(QDialog* dialog) override {
        dialogsShown.append(dialog->objectName());
        return dialogResults.isEmpty() ? int(QDialog::Rejected) : dialogResults.dequeue();
    }
};
