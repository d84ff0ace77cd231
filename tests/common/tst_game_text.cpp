// Game text at the windows' edge: Windows-1250 bytes to QString and back.
#include "GameText.h"

#include <QtTest>

using velmora::gui::fromGame;
using velmora::gui::toGame;
using velmora::gui::toGameExact;

class TestGameText : public QObject {
    Q_OBJECT

private slots:
    // Opening and saving a field never changes a byte the author did not edit: every one of the
    // 256 bytes comes back, the five Windows-1250 leaves undefined and NUL included.
    void everyByteComesBack() {
        std::string all;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const QString text = fromGame(one);
            QVERIFY2(text.size() == 1, qPrintable(QString::number(b, 16)));
            QCOMPARE(toGame(text), one);
            QCOMPARE(toGameExact(text).value_or("(none)"), one);
            all += one;
        }
        const QString text = fromGame(all);
        QCOMPARE(toGame(text), all);
        // Distinct bytes are distinct characters.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    }

    void polishLettersAreTheirCharacters_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("lower") << QByteArray("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF")
                               << QStringLiteral("ąćęłńóśźż");
        QTest::addRow("upper") << QByteArray("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF")
                               << QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
        QTest::addRow("quotes and ellipsis")
            << QByteArray("\x84x\x94\x85") << QStringLiteral("„x”…");
    }
    void polishLettersAreTheirCharacters() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromGame(bytes.toStdString()), text);
        QCOMPARE(QByteArray::fromStdString(toGame(text)), bytes);
    }

    // A character a game file cannot hold: nothing from the exact form, "?" from toGame.
    void aCharacterWithoutAByte() {
        const QString text = QStringLiteral("a\u0416b"); // Cyrillic Zhe
        QVERIFY(!toGameExact(text));
        QCOMPARE(toGame(text), std::string("a?b"));
        QVERIFY(!velmora::gui::encodable(text));
        QString removed;
        QCOMPARE(velmora::gui::onlyEncodable(text, &removed), QStringLiteral("ab"));
        QCOMPARE(removed, QStringLiteral("\u0416"));
    }
};

QTEST_APPLESS_MAIN(TestGameText)
#include "tst_game_text.moc"
