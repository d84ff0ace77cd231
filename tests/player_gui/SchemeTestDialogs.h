// A scripted PlayerDialogs for the tests of the colour scheme and the information window: colour
// choosers answer from a queue, everything asked or handed over is recorded, nothing is shown.
#pragma once

#include "PlayerDialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTest>
#include <deque>

class SchemeTestDialogs : public PlayerDialogs {
public:
    // Answers of chooseColour, in order; nothing stands for Cancel.
    std::deque<std::optional<QColor>> colourAnswers;
    // The preset of every chooser shown.
    QList<QColor> colourPresets;
    QStringList errors;     // "caption|text" of every error box
    QList<QUrl> openedUrls; // every address handed to the desktop
    int dialogsShown = 0;

    QString openGameFile(QWidget*) override { return {}; }
    std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override {
        colourPresets.append(initial);
        if (colourAnswers.empty()) {
            QTest::qFail("a colour chooser was shown without a scripted answer", __FILE__,
                         __LINE__);
            return std::nullopt;
        }
        auto answer = colourAnswers.front();
        colourAnswers.pop_front();
        return answer;
    }
    void error(QWidget*, const QString& caption, const QString& text) override {
        errors.append(caption + QLatin1Char('|') + text);
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }
    int execDialog(QDialog* dialog) override {
        ++dialogsShown;
        dialog->show();
        return QDialog::Rejected;
    }
};
