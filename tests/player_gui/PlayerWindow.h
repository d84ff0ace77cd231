// A player window on a game in a fresh temporary folder: the executable path points into that
// folder, so the side files (saved games, options) land there too.
#pragma once

#include "FakePlayerDialogs.h"
#include "GameText.h"
#include "TGlowna.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using velmora::player::TGlowna;

class PlayerWindow {
public:
    PlayerWindow() { QDir().mkpath(binFolder()); }

    QString binFolder() const { return dir.path() + QStringLiteral("/bin"); }
    QString executable() const { return binFolder() + QStringLiteral("/player"); }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Writes a game file from source lines ("\n"-separated, Windows-1250 bytes) with CR LF.
    QString writeGame(const QString& name, const QByteArray& lines) const {
        QByteArray bytes = lines;
        bytes.replace("\n", "\r\n");
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // Starts the window and shows it, active, with the input line focused.
    TGlowna& start(const QStringList& arguments) {
        window = std::make_unique<TGlowna>(executable(), arguments, dialogs);
        if (window->gameChosen()) {
            window->show();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("the player window did not become active");
        }
        return *window;
    }

    QLineEdit* input() const { return window->findChild<QLineEdit*>(QStringLiteral("Wpisz")); }
    QPlainTextEdit* screen() const {
        return window->findChild<QPlainTextEdit*>(QStringLiteral("Pole"));
    }
    // Display line `row` as the screen widget shows it.
    QString row(int r) const { return screen()->toPlainText().split(QLatin1Char('\n')).value(r); }

    // Types one key into the input line as the keyboard would.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(input(), key, modifiers);
    }
    void type(char key) const { QTest::keyClick(input(), key); }
    // Types a choice digit and Enter.
    void choose(char digit) const {
        QTest::keyClick(input(), digit);
        QTest::keyClick(input(), Qt::Key_Return);
    }

    QTemporaryDir dir;
    FakePlayerDialogs dialogs;
    std::unique_ptr<TGlowna> window;
};

using velmora::gui::fromGame;
