// The one guard both programs' handlers run in: what it shows, and that nothing leaves it.
#include "ErrorGuard.h"

#include <QtTest>

#include <stdexcept>

using velmora::gui::guarded;

// guarded takes a callback that shows text and a body to run. It returns true only when the body
// ends without throwing, and shows each caught error through the callback exactly once.
class TestErrorGuard : public QObject {
    Q_OBJECT

private slots:
    void aBodyThatEndsShowsNothing() {
        QStringList shown;
        bool ran = false;
        QVERIFY(guarded([&](const QString& t) { shown << t; }, [&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(shown.isEmpty());
    }

    // Each row pairs a kind of throw with the one text it must show. A period is added to a
    // message that lacks one, a message that already ends in one is kept as it is, and a throw of
    // something that is not a std::exception shows a fixed text.
    void anErrorIsShownByTheRule_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addRow("write error") << 0 << QStringLiteral("Unable to write to /x/gra.pgt.");
        QTest::addRow("polish path") << 1 << QStringLiteral("Unable to write to /x/zażółć.");
        QTest::addRow("ends in a dot") << 2 << QStringLiteral("'x' is not a valid integer value.");
        QTest::addRow("not a std::exception") << 3 << QStringLiteral("Nieznany błąd.");
    }
    void anErrorIsShownByTheRule() {
        QFETCH(int, kind);
        QStringList shown;
        bool before = false, after = false;
        const bool ended =
            guarded([&](const QString& t) { shown << t; },
                    [&] {
                        before = true;
                        switch (kind) {
                        case 0:
                            throw std::runtime_error("Unable to write to /x/gra.pgt");
                        case 1:
                            // Non-ASCII bytes in what() must arrive intact in the shown text, as
                            // this row's expected value requires.
                            throw std::runtime_error(
                                "Unable to write to /x/za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
                        case 2:
                            throw std::invalid_argument("'x' is not a valid integer value.");
                        default:
                            // An int is thrown to reach the catch-all path.
                            throw 7;
                        }
                        // Never reached. after staying false proves the body stops at the throw.
                        after = true;
                    });
        QVERIFY(!ended);
        QVERIFY(before); // what the body did before the error stays done
        QVERIFY(!after);
        QCOMPARE(shown.size(), 1);
        QTEST(shown.value(0), "shown");
    }

    // A message box that fails is swallowed too: no exception reaches Qt's event loop.
    void aFailingErrorBoxStaysInside() {
        // Both the body and the show callback throw. guarded must still return false rather than
        // let the callback's exception out.
        bool ended = true;
        ended = guarded([](const QString&) { throw std::runtime_error("no display"); },
                        [] { throw std::runtime_error("x"); });
        QVERIFY(!ended);
    }

    // errorBoxText applies the same rule to a QString: a period is added unless the text ends in
    // "." or "!", and an empty string stays empty.
    void theQtTextFollowsTheRule() {
        QCOMPARE(velmora::gui::errorBoxText(QStringLiteral("zażółć")), QStringLiteral("zażółć."));
        QCOMPARE(velmora::gui::errorBoxText(QStringLiteral("Stop!")), QStringLiteral("Stop!"));
        QCOMPARE(velmora::gui::errorBoxText(QString()), QString());
    }
};

// QTEST_APPLESS_MAIN runs the slots without constructing a QApplication.
QTEST_APPLESS_MAIN(TestErrorGuard)
#include "tst_error_guard.moc"
