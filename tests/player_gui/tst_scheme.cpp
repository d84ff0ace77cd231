// The Colours command over the options file, with scripted colour choosers, and the scheme's
// values shown as Qt colours.
#include "SchemeColours.h"

#include "Colours.h"
#include "ProfileStore.h"
#include "SchemeTestDialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using velmora::ProfileStore;
using namespace velmora::scheme;

namespace {

// Records what each window was given, in the order given.
class Recorder : public SchemeTarget {
public:
    Recorder(const char* name, QStringList& log) : m_name(QLatin1String(name)), m_log(log) {}
    void applyBackground(const QColor& colour) override {
        m_log << m_name + QStringLiteral(" tlo ") + colour.name();
    }
    void applyText(const QColor& colour) override {
        m_log << m_name + QStringLiteral(" czcionka ") + colour.name();
    }

private:
    QString m_name;
    QStringList& m_log;
};

using Answer = std::optional<QColor>;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestScheme : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_dir.emplace().isValid());
        m_path = m_dir->filePath(QStringLiteral("Opcje.ini"));
    }

    void coloursCommand_data() {
        QTest::addColumn<QByteArray>("stored"); // the file before; empty: no file
        QTest::addColumn<Answer>("tlo");
        QTest::addColumn<Answer>("czcionka");
        QTest::addColumn<QColor>("tloPreset");
        QTest::addColumn<QColor>("czcionkaPreset");
        QTest::addColumn<QString>("tloWritten");
        QTest::addColumn<QString>("czcionkaWritten");
        QTest::addColumn<QStringList>("applied");

        const QColor black(0, 0, 0), silver(192, 192, 192);
        const Answer cancel;
        QTest::newRow("no file, both cancelled")
            << QByteArray() << cancel << cancel << black << silver << "clBlack"
            << "clSilver" << QStringList{};
        QTest::newRow("pure red background")
            << QByteArray() << Answer(QColor(255, 0, 0)) << cancel << black << silver << "clRed"
            << "clSilver" << QStringList{"main tlo #ff0000", "info tlo #ff0000"};
        QTest::newRow("orange text after a cancelled background")
            << QByteArray() << cancel << Answer(QColor(255, 128, 0)) << black << silver << "clBlack"
            << "$000080FF" << QStringList{"main czcionka #ff8000", "info czcionka #ff8000"};
        QTest::newRow("both confirmed, main window first")
            << QByteArray() << Answer(QColor(0, 0, 128)) << Answer(QColor(255, 255, 0)) << black
            << silver << "clNavy"
            << "clYellow"
            << QStringList{"main tlo #000080", "info tlo #000080", "main czcionka #ffff00",
                           "info czcionka #ffff00"};
        QTest::newRow("texts normalised when cancelled")
            << QByteArray("[opcje]\r\ntlo=CLRED\r\nczcionka=$00abcdef\r\n") << cancel << cancel
            << QColor(255, 0, 0) << QColor(0xef, 0xcd, 0xab) << "clRed"
            << "$00ABCDEF" << QStringList{};
        QTest::newRow("decimal and 0x forms normalised")
            << QByteArray("[opcje]\r\ntlo=255\r\nczcionka=0x80FF\r\n") << cancel << cancel
            << QColor(255, 0, 0) << QColor(255, 128, 0) << "clRed"
            << "$000080FF" << QStringList{};
        QTest::newRow("no colour shown as the design colours")
            << QByteArray("[opcje]\r\ntlo=clNone\r\nczcionka=clnone\r\n") << cancel << cancel
            << black << silver << "clNone"
            << "clNone" << QStringList{};
        QTest::newRow("a confirmed chooser stores RGB over a system colour")
            << QByteArray("[opcje]\r\ntlo=clBtnFace\r\nczcionka=clWindowText\r\n")
            << Answer(QColor(1, 2, 3)) << cancel
            << QApplication::palette().color(QPalette::Active, QPalette::Button)
            << QApplication::palette().color(QPalette::Active, QPalette::Text) << "$00030201"
            << "clWindowText" << QStringList{"main tlo #010203", "info tlo #010203"};
    }

    void coloursCommand() {
        QFETCH(QByteArray, stored);
        QFETCH(Answer, tlo);
        QFETCH(Answer, czcionka);
        if (!stored.isEmpty())
            writeBytes(m_path, stored);

        SchemeTestDialogs dialogs;
        dialogs.colourAnswers = {tlo, czcionka};
        QStringList log;
        Recorder main("main", log), info("info", log);
        chooseScheme(dialogs, nullptr, m_path.toStdString(), main, info);

        QFETCH(QColor, tloPreset);
        QFETCH(QColor, czcionkaPreset);
        QCOMPARE(dialogs.colourPresets, (QList<QColor>{tloPreset, czcionkaPreset}));
        const ProfileStore store(m_path.toStdString());
        QTEST(QString::fromStdString(store.ReadString("opcje", "tlo", "?")), "tloWritten");
        QTEST(QString::fromStdString(store.ReadString("opcje", "czcionka", "?")),
              "czcionkaWritten");
        QTEST(log, "applied");
        QVERIFY(dialogs.errors.isEmpty());
    }

    void coloursCommandKeepsTheRestOfTheFile() {
        // A game named "Opcje" keeps its saved game in the same file.
        writeBytes(m_path, "; notatka\r\n[save]\r\nparagraf=7\r\n[opcje]\r\nczcionka=clRed\r\n");
        SchemeTestDialogs dialogs;
        dialogs.colourAnswers = {std::nullopt, std::nullopt};
        QStringList log;
        Recorder main("main", log), info("info", log);
        chooseScheme(dialogs, nullptr, m_path.toStdString(), main, info);
        const ProfileStore store(m_path.toStdString());
        QCOMPARE(store.ReadString("save", "paragraf", ""), std::string("7"));
        QCOMPARE(store.ReadString("opcje", "tlo", ""), std::string("clBlack"));
        QCOMPARE(store.ReadString("opcje", "czcionka", ""), std::string("clRed"));
        QVERIFY(fileBytes(m_path).startsWith("; notatka\r\n"));
    }

    void unreadableTextEndsTheCommand_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad background")
            << QByteArray("[opcje]\r\ntlo=czarny\r\n") << "'czarny' is not a valid integer value";
        QTest::newRow("bad text colour")
            << QByteArray("[opcje]\r\ntlo=clRed\r\nczcionka=$1FFFFFFFF\r\n")
            << "'$1FFFFFFFF' is not a valid integer value";
        QTest::newRow("empty value is not the default")
            << QByteArray("[opcje]\r\ntlo=\r\n") << "'' is not a valid integer value";
    }

    void unreadableTextEndsTheCommand() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, message);
        writeBytes(m_path, stored);
        SchemeTestDialogs dialogs;
        QStringList log;
        Recorder main("main", log), info("info", log);
        try {
            chooseScheme(dialogs, nullptr, m_path.toStdString(), main, info);
            QFAIL("no error");
        } catch (const velmora::colours::ConversionError& e) {
            QCOMPARE(QString::fromLatin1(e.what()), message);
        }
        QVERIFY(dialogs.colourPresets.isEmpty());
        QVERIFY(log.isEmpty());
        QCOMPARE(fileBytes(m_path), stored);
    }

    void readingNeverCreatesTheFile() {
        QStringList log;
        Recorder window("main", log);
        loadScheme(window, m_path.toStdString());
        QCOMPARE(log, (QStringList{"main tlo #000000", "main czcionka #c0c0c0"}));
        QVERIFY(!QFile::exists(m_path));
    }

    void unwritableFileKeepsTheColoursApplied() {
        writeBytes(m_path, "[opcje]\r\ntlo=clRed\r\n");
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
        SchemeTestDialogs dialogs;
        dialogs.colourAnswers = {QColor(0, 255, 0), std::nullopt};
        QStringList log;
        Recorder main("main", log), info("info", log);
        QVERIFY_THROWS_EXCEPTION(velmora::WriteError,
                                 chooseScheme(dialogs, nullptr, m_path.toStdString(), main, info));
        QCOMPARE(log, (QStringList{"main tlo #00ff00", "info tlo #00ff00"}));
        QCOMPARE(fileBytes(m_path), QByteArray("[opcje]\r\ntlo=clRed\r\n"));
    }

    void valuesAsQtColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("textColour");
        const QPalette p = QApplication::palette();
        QTest::newRow("rgb") << "$000080FF" << QColor(255, 128, 0) << QColor(255, 128, 0);
        QTest::newRow("top byte ignored")
            << "$020080FF" << QColor(255, 128, 0) << QColor(255, 128, 0);
        QTest::newRow("clNone") << "clNone" << QColor(0, 0, 0) << QColor(192, 192, 192);
        QTest::newRow("clBtnFace") << "clBtnFace" << p.color(QPalette::Active, QPalette::Button)
                                   << p.color(QPalette::Active, QPalette::Button);
        QTest::newRow("clHighlight")
            << "clHighlight" << p.color(QPalette::Active, QPalette::Highlight)
            << p.color(QPalette::Active, QPalette::Highlight);
        QTest::newRow("clInfoBk") << "clInfoBk" << p.color(QPalette::Active, QPalette::ToolTipBase)
                                  << p.color(QPalette::Active, QPalette::ToolTipBase);
        QTest::newRow("system colour past the table")
            << "$80000019" << QColor(0, 0, 0) << QColor(0, 0, 0);
    }

    void valuesAsQtColours() {
        QFETCH(QString, text);
        const auto value = velmora::colours::TextToColour(text.toStdString());
        QTEST(toQColor(value, Part::Background), "background");
        QTEST(toQColor(value, Part::Text), "textColour");
    }

    void chosenColourInSchemeLayout() {
        QCOMPARE(fromQColor(QColor(255, 128, 0)), 0x000080FF);
        QCOMPARE(fromQColor(QColor::fromHsv(0, 255, 255)), 0x000000FF);
        QCOMPARE(fromQColor(QColor(255, 255, 255, 10)), 0x00FFFFFF);
    }

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_MAIN(TestScheme)
#include "tst_scheme.moc"
