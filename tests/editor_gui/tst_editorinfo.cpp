// The editor's information window: its fixed content, the addresses its links hand to the
// desktop, their colours under the mouse, and the OK button.
#include "TInfo.h"

#include "FakeEditorDialogs.h"
#include "UrlLabel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using velmora::editor::TInfo;

namespace {

// Blue is the colour a link shows while the mouse is not over it; the tests compare against these
// exact RGB values, not against a palette role.
const QColor kBlue(0, 0, 255);
// Purple is the colour a link shows while the mouse is over it, as hoverColours and
// hoverFollowsTheRealPointer check.
const QColor kPurple(128, 0, 128);

// Builds an enter event at the widget's centre, giving the position in widget, window and screen
// coordinates, and delivers it straight to the widget, so hover can be tested without moving the
// real pointer.
void sendEnter(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &enter);
}

// A leave event carries no position, so a plain QEvent of type Leave is all the label receives.
void sendLeave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// The links' colour is read through the WindowText role of their own palette, so every colour
// check in this file goes through this role.
QColor textColour(QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestEditorInfo : public QObject {
    Q_OBJECT
private slots:
    // Checks the dialog as constructed, without showing it; every widget is found by object name,
    // so renaming one in TInfo breaks these lookups.
    void fixedContent() {
        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        QCOMPARE(info.windowTitle(), QStringLiteral("Informacje"));
        QCOMPARE(info.size(), QSize(202, 170));
        // Neither a close button nor a system menu may be present on the dialog; OK is the button
        // the last test uses to close it.
        QVERIFY(!(info.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(info.windowFlags() & Qt::WindowSystemMenuHint));
        auto* box = info.findChild<QGroupBox*>(QStringLiteral("InfoB"));
        QVERIFY(box);
        QCOMPARE(box->geometry(), QRect(8, 8, 185, 129));
        QVERIFY(box->title().isEmpty());
        auto* nazwa = info.findChild<QLabel*>(QStringLiteral("Nazwa"));
        QCOMPARE(nazwa->text(), QStringLiteral("VelmoraZadev"));
        QVERIFY(nazwa->font().bold());
        QCOMPARE(nazwa->font().pointSize(), 10);
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Wersja"))->text(),
                 QStringLiteral("Wersja 1.00"));
        // The author line is only required to be non-empty; its wording is not pinned.
        QVERIFY(!info.findChild<QLabel*>(QStringLiteral("Autor"))->text().isEmpty());
        auto* ikonka = info.findChild<QLabel*>(QStringLiteral("Ikonka"));
        // The icon must stay at its 32×32 pixmap size, not stretched to the label.
        QCOMPARE(ikonka->pixmap().size(), QSize(32, 32));
        QVERIFY(!ikonka->hasScaledContents());
        auto* mail = info.findChild<UrlLabel*>(QStringLiteral("mail"));
        auto* strona = info.findChild<UrlLabel*>(QStringLiteral("strona"));
        QVERIFY(mail && strona);
        for (UrlLabel* link : {mail, strona}) {
            QCOMPARE(textColour(link), kBlue);
            QVERIFY(link->font().underline());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // Each link shows the same string it stores as its URL; the address handed out on a
            // click is built from that URL, not from the text.
            QCOMPARE(link->text(), link->URL());
        }
        QVERIFY(!strona->text().contains(QStringLiteral("://")));
    }

    void linksHandTheirAddresses_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        // With no subject set, the mail address still ends in "?Subject=" with nothing after it.
        QTest::newRow("mail with an empty subject") << "mail"
                                                    << "mailto:" + TInfo::kToolMail + "?Subject=";
        QTest::newRow("web page with http put before it") << "strona"
                                                          << "http://" + TInfo::kToolHost;
    }

    // The dialog is shown and exposed so the click reaches a mapped label; the fake dialogs record
    // the opened address, and exactly one per click is expected while the dialog stays open.
    void linksHandTheirAddresses() {
        QFETCH(QString, link);
        QFETCH(QString, address);
        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* label = info.findChild<UrlLabel*>(link);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QCOMPARE(dialogs.opened.size(), 1);
        QCOMPARE(dialogs.opened.front().toString(), address);
        QVERIFY(info.isVisible());
    }

    // The kind goes into the data table as an int, so the enum needs no metatype of its own; it is
    // cast back before use.
    void linkAddressRule_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << int(UrlLabel::Kind::Http) << "gra.pl/x"
                              << ""
                              << "http://gra.pl/x";
        QTest::newRow("mail, no subject") << int(UrlLabel::Kind::Mail) << "a@b.pl"
                                          << ""
                                          << "mailto:a@b.pl?Subject=";
        QTest::newRow("mail, subject") << int(UrlLabel::Kind::Mail) << "a@b.pl"
                                       << "Gra"
                                       << "mailto:a@b.pl?Subject=Gra";
    }

    // Checks the address built from kind, URL and subject, then that a click emits activated with
    // that same address as a QUrl.
    void linkAddressRule() {
        QFETCH(int, kind);
        UrlLabel label;
        label.setUrlType(static_cast<UrlLabel::Kind>(kind));
        QFETCH(QString, url);
        QFETCH(QString, subject);
        label.setURL(url);
        label.setMailSubject(subject);
        QTEST(label.address(), "address");
        QSignalSpy spy(&label, &UrlLabel::activated);
        // Gives the unshown label a size so the click at (5, 5) falls inside it.
        label.resize(40, 20);
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.front().front().toUrl().toString(), label.address());
    }

    void hoverColours() {
        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* mail = info.findChild<UrlLabel*>(QStringLiteral("mail"));
        auto* strona = info.findChild<UrlLabel*>(QStringLiteral("strona"));
        // Entering one link recolours that link only; the other keeps blue.
        sendEnter(mail);
        QCOMPARE(textColour(mail), kPurple);
        QCOMPARE(textColour(strona), kBlue);
        sendLeave(mail);
        QCOMPARE(textColour(mail), kBlue);

        // Leaving always gives blue, whatever the label showed before.
        QPalette red = strona->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        strona->setPalette(red);
        sendEnter(strona);
        QCOMPARE(textColour(strona), kPurple);
        sendLeave(strona);
        QCOMPARE(textColour(strona), kBlue);
    }

    // Moves the real pointer onto the mail link and then onto OK, so the colour must follow the
    // enter and leave events the platform generates, not only synthetic ones.
    void hoverFollowsTheRealPointer() {
        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* mail = info.findChild<UrlLabel*>(QStringLiteral("mail"));
        auto* ok = info.findChild<QPushButton*>(QStringLiteral("OK"));
        QTest::mouseMove(mail, mail->rect().center());
        QCOMPARE(textColour(mail), kPurple);
        QTest::mouseMove(ok, ok->rect().center());
        QCOMPARE(textColour(mail), kBlue);
    }

    // With mouse detection off, an enter event leaves the label blue; this also shows that a bare
    // label starts blue outside TInfo.
    void noDetectMouseKeepsTheColour() {
        UrlLabel label;
        label.setText(QStringLiteral("x"));
        label.setDetectMouse(false);
        sendEnter(&label);
        QCOMPARE(textColour(&label), kBlue);
    }

    // The same dialog object is shown twice; the label texts, keyed by object name, from the first
    // showing must match the second, and OK must hide the dialog and accept it each time.
    void okClosesAndTheSecondShowingIsTheSame() {
        FakeEditorDialogs dialogs;
        TInfo info(dialogs);
        QStringList first;
        for (int showing = 0; showing < 2; ++showing) {
            info.show();
            QVERIFY(QTest::qWaitForWindowExposed(&info));
            QStringList texts;
            // The comparison relies on findChildren giving the labels in the same order on both
            // showings.
            for (QLabel* label : info.findChildren<QLabel*>())
                texts << label->objectName() + QLatin1Char('=') + label->text();
            if (showing == 0)
                first = texts;
            else
                QCOMPARE(texts, first);
            QTest::mouseClick(info.findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
            QVERIFY(!info.isVisible());
            QCOMPARE(info.result(), int(QDialog::Accepted));
        }
    }
};

QTEST_MAIN(TestEditorInfo)
#include "tst_editorinfo.moc"
