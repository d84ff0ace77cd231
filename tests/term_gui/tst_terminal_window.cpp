// The window player and the terminal player installed side by side: the same screens for the same
// moves, and one saved game that either loads.
#include "PlayerWindow.h"
#include "TermTest.h"

#include <QtTest>

class TestTerminalWindow : public QObject {
    Q_OBJECT

private slots:
    void sameScreensForTheSameMoves();
    void theWindowsSaveLoadsInTheTerminal();
    void theTerminalsSaveLoadsInTheWindow();
};

namespace {

// The window's player with velmora installed beside it, on a copy of the example game.
struct SideBySide {
    SideBySide() {
        game = p.file(QStringLiteral("wyprawa.pgt"));
        QFile::copy(QStringLiteral(VELMORA_EXAMPLES "/wyprawa.pgt"), game);
        velmora = p.binFolder() + QStringLiteral("/velmora");
        QFile::copy(QStringLiteral(VELMORA_BIN "/velmora"), velmora);
        QFile(velmora).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        p.start({game});
    }
    // The terminal player on the same game, at the window's width, without a side folder given.
    std::vector<velmora::testing::Printed> terminal(const std::string& keys,
                                                    int* status = nullptr) {
        const int columns = p.window->engine()->screen().columns();
        const auto run = velmora::testing::runVelmora(
            {"play", game.toStdString(), "--script", keys, "--columns", std::to_string(columns)},
            nullptr, velmora.toStdString());
        if (status)
            *status = run.status;
        return velmora::testing::parseScript(run.out);
    }
    // The window's screen, line by line, as its widget shows it.
    std::vector<std::string> windowLines() const {
        std::vector<std::string> out;
        for (const QString& line : p.screen()->toPlainText().split(QLatin1Char('\n')))
            out.push_back(line.toStdString());
        return out;
    }

    PlayerWindow p;
    QString game;
    QString velmora;
};

} // namespace

void TestTerminalWindow::sameScreensForTheSameMoves() {
    SideBySide s;
    // Village, shop, lantern, crossroads, forest, hermit, pass, camp, the lantern's light.
    const std::string moves = "111111121";
    std::string keys;
    for (char c : moves)
        keys += std::string(1, c) + "\n";
    int status = -1;
    const auto printed = s.terminal(keys, &status);
    QCOMPARE(status, 0);
    QCOMPARE(printed.size(), moves.size() + 1);
    QCOMPARE(printed[0].lines, s.windowLines());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        s.p.choose(moves[i]);
        const auto& step = printed[i + 1];
        QCOMPARE(QString::fromStdString(step.heading),
                 QStringLiteral("%1 Enter: paragraph %2")
                     .arg(moves[i])
                     .arg(s.p.window->engine()->CurrentParagraph));
        QCOMPARE(step.lines, s.windowLines());
    }
}

void TestTerminalWindow::theWindowsSaveLoadsInTheTerminal() {
    SideBySide s;
    for (char c : {'1', '1', '1'}) // the shop, then the lantern
        s.p.choose(c);
    s.p.type(Qt::Key_Z, Qt::ControlModifier);

    const auto printed = s.terminal("w");
    QCOMPARE(printed.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(printed[1].heading), QStringLiteral("load: paragraph 4"));
    QCOMPARE(printed[1].lines, s.windowLines());
    QVERIFY(s.p.row(20).contains(QStringLiteral("[lina] [latarnia]")));
}

void TestTerminalWindow::theTerminalsSaveLoadsInTheWindow() {
    SideBySide s;
    const auto printed = s.terminal("1\n1\nz");
    QCOMPARE(printed.size(), std::size_t(4));
    QVERIFY(QString::fromStdString(printed[3].heading).startsWith("save: paragraph 2 saved to "));

    s.p.type(Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(s.p.window->engine()->CurrentParagraph, 2);
    QCOMPARE(s.p.window->engine()->Inventory, std::string("[lina] "));
    QCOMPARE(s.windowLines(), printed[2].lines);
}

QTEST_MAIN(TestTerminalWindow)
#include "tst_terminal_window.moc"
