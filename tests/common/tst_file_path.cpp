// Paths between Qt and the file system: every byte of a name comes back, and a name Qt can
// decode converts as Qt converts it.
#include "FilePath.h"
#include "FolderNameRows.h"
#include "ProfileStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using velmora::gui::nativePath;
using velmora::gui::qtPath;

class TestFilePath : public QObject {
    Q_OBJECT

private slots:
    void bytesComeBack_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ascii") << QByteArray("/tmp/gry/zamek.pgt") << true;
        QTest::newRow("polish letters")
            << QByteArray("/tmp/gry/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") << true;
        QTest::newRow("four-byte character") << QByteArray("/tmp/\xF0\x9F\x90\x89") << true;
        QTest::newRow("lone byte 0xFF") << QByteArray("/tmp/gra\xFF/x.pgt") << false;
        QTest::newRow("windows-1250 name") << QByteArray("/tmp/\xBF\xF3\xB3w.pgt") << false;
        QTest::newRow("cut sequence at the end") << QByteArray("/tmp/gra\xC5") << false;
        QTest::newRow("cut sequence before ascii") << QByteArray("/tmp/\xE2\x82x") << false;
        QTest::newRow("overlong slash") << QByteArray("/tmp/\xC0\xAF") << false;
        QTest::newRow("encoded surrogate") << QByteArray("/tmp/\xED\xA0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("/tmp/\xF4\x90\x80\x80") << false;
        QTest::newRow("every high byte") << [] {
            QByteArray all("/tmp/");
            for (int b = 0x80; b < 0x100; ++b)
                all += char(b);
            return all;
        }() << false;
    }
    void bytesComeBack() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const std::string native = bytes.toStdString();
        const QString path = qtPath(native);
        QCOMPARE(nativePath(path), native);
        // A name that is UTF-8 is the same QString Qt makes of it, both ways.
        if (utf8) {
            QCOMPARE(path, QFile::decodeName(bytes));
            QCOMPARE(QByteArray::fromStdString(nativePath(QFile::decodeName(bytes))), bytes);
        } else {
            QVERIFY(QFile::encodeName(QFile::decodeName(bytes)) != bytes); // what Qt would lose
        }
    }

    // A lone surrogate that stands for no byte is written as QFile::encodeName writes it (U+FFFD).
    void aLoneSurrogateOfNoByteIsWrittenAsQtWritesIt() {
        const QString text = QStringLiteral("a") + QChar(char16_t(0xD800)) + QStringLiteral("b");
        QCOMPARE(nativePath(text), std::string("a\xEF\xBF\xBD"
                                               "b"));
        QCOMPARE(QByteArray::fromStdString(nativePath(text)), QFile::encodeName(text));
    }

    // A game in folders named with a Polish letter and with a byte that is no UTF-8: written and
    // read back through the converted path, in the folder of that exact name.
    void aGameInSuchAFolderIsReadAndWritten_data() { velmora::test::addFolderNameRows(); }
    void aGameInSuchAFolderIsReadAndWritten() {
        QFETCH(QByteArray, folder);
        QTemporaryDir dir;
        const std::string native = dir.path().toStdString() + "/" + folder.toStdString();
        QVERIFY(std::filesystem::create_directory(native));
        const QString game = qtPath(native) + QStringLiteral("/gra.pgt");
        velmora::ProfileStore(nativePath(game)).WriteString("Glowne", "Nazwa", "Gra");
        QVERIFY(std::filesystem::is_regular_file(native + "/gra.pgt"));
        QCOMPARE(velmora::readFileOrThrow(native + "/gra.pgt"),
                 std::string("[Glowne]\r\nNazwa=Gra\r\n"));
        QCOMPARE(velmora::ProfileStore(nativePath(game)).ReadString("Glowne", "Nazwa", ""),
                 std::string("Gra"));
    }
};

QTEST_GUILESS_MAIN(TestFilePath)
#include "tst_file_path.moc"
