// The player's information window: the scheme applied at creation, the game's copyright text on
// every showing, and the addresses its links hand to the desktop.
#include "TInfo.h"

#include "CaptionBar.h"
#include "SchemeTestDialogs.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using velmora::player::TInfo;

namespace {

const char* const kLabels[] = {"Copyrightsy", "copygra", "Napisz1",
                               "Strona1",     "Napisz2", "Strona2"};

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QColor pixel(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

} // namespace

class TestPlayerInfo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("VelmoraPlayer"));
    }

    void init() {
        QVERIFY(m_dir.emplace().isValid());
        m_options = m_dir->filePath(QStringLiteral("Opcje.ini")).toStdString();
    }

    void schemeAppliedAtCreation_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("no file") << QByteArray() << QColor(0, 0, 0) << QColor(192, 192, 192)
                                 << QString();
        QTest::newRow("navy and yellow")
            << QByteArray("[opcje]\r\ntlo=clNavy\r\nczcionka=$0000FFFF\r\n") << QColor(0, 0, 128)
            << QColor(255, 255, 0) << QString();
        QTest::newRow("bad text colour keeps both design colours")
            << QByteArray("[opcje]\r\ntlo=clNavy\r\nczcionka=zolty\r\n") << QColor(0, 0, 0)
            << QColor(192, 192, 192) << "VelmoraPlayer|'zolty' is not a valid integer value.";
    }

    void schemeAppliedAtCreation() {
        QFETCH(QByteArray, stored);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(QString, error);
        const QString path = QString::fromStdString(m_options);
        if (!stored.isEmpty())
            writeBytes(path, stored);
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);

        QCOMPARE(dialogs.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(QFile::exists(path), !stored.isEmpty());
        auto* client = info.findChild<QWidget*>(QStringLiteral("client"));
        QVERIFY(client);
        QCOMPARE(client->size(), QSize(220, 202));
        QCOMPARE(pixel(client, {2, 2}), background);
        for (const char* name : kLabels) {
            auto* label = info.findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label, name);
            QCOMPARE(label->palette().color(QPalette::WindowText), text);
        }
        for (const char* name : {"gra", "velmoramaker"}) {
            auto* box = info.findChild<QGroupBox*>(QLatin1String(name));
            QVERIFY2(box, name);
            QCOMPARE(box->palette().color(QPalette::WindowText), text);
        }
        auto* gora = info.findChild<CaptionBar*>(QStringLiteral("Gora"));
        QVERIFY(gora);
        QCOMPARE(gora->ColorLeftActive(), background);
        QCOMPARE(gora->ColorRightActive(), background);
        QCOMPARE(gora->CaptionText().ColorInactive, background);
        QCOMPARE(gora->ColorLeftInActive(), text);
        QCOMPARE(gora->ColorRightInActive(), text);
        QCOMPARE(gora->CaptionText().ColorActive, text);
    }

    void schemeChangedWhileHidden() {
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        info.applyBackground(QColor(0, 128, 0));
        info.applyText(QColor(255, 255, 255));
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* client = info.findChild<QWidget*>(QStringLiteral("client"));
        QCOMPARE(pixel(client, {2, 2}), QColor(0, 128, 0));
        QCOMPARE(info.findChild<QLabel*>(QStringLiteral("Strona2"))
                     ->palette()
                     .color(QPalette::WindowText),
                 QColor(255, 255, 255));
    }

    void copyrightTextOnEveryShowing() {
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        TInfo::Author author{QStringLiteral("(c) Jan Kowalski"), {}, {}};
        info.setAuthorSource([&author] { return author; });
        auto* label = info.findChild<QLabel*>(QStringLiteral("Copyrightsy"));
        QCOMPARE(label->text(), QStringLiteral("copyrightsy"));
        for (const QString& text : {QStringLiteral("(c) Jan Kowalski"), QStringLiteral(""),
                                    QStringLiteral("Brak autora \u0141\u00F3d\u017A")}) {
            author.text = text;
            info.show();
            QCOMPARE(label->text(), text);
            info.hide();
        }
    }

    void longCopyrightStaysOnOneLine() {
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        info.setAuthor({QString(60, QLatin1Char('W')), {}, {}});
        info.show();
        auto* label = info.findChild<QLabel*>(QStringLiteral("Copyrightsy"));
        QVERIFY(label->width() > 220);
        QCOMPARE(label->height(), label->fontMetrics().height());
        QCOMPARE(info.findChild<QWidget*>(QStringLiteral("client"))->width(), 220);
    }

    void links_data() {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened"); // empty: nothing handed over

        const QString mail = QStringLiteral("jan@gra.pl");
        const QString page = QStringLiteral("http://gra.pl/");
        QTest::newRow("author mail") << mail << page << "Napisz1"
                                     << "mailto:jan@gra.pl";
        QTest::newRow("default mail") << "Brak" << page << "Napisz1"
                                      << "mailto:Brak";
        QTest::newRow("empty mail") << "" << page << "Napisz1"
                                    << "mailto:";
        QTest::newRow("mail with subject")
            << "jan@gra.pl?subject=Gra%20o%20smoku" << page << "Napisz1"
            << "mailto:jan@gra.pl?subject=Gra%20o%20smoku";
        QTest::newRow("mail attaching a file")
            << "jan@gra.pl?subject=Hej&attach=/home/gracz/.ssh/id_rsa&body=x" << page << "Napisz1"
            << "mailto:jan@gra.pl?subject=Hej";
        QTest::newRow("mail with headers after the address")
            << "a@b&attach=/etc/passwd" << page << "Napisz1"
            << "mailto:a@b";
        QTest::newRow("mail with an encoded ampersand")
            << "a@b%26attach=/etc/passwd?subject=x" << page << "Napisz1"
            << "mailto:a@b?subject=x";
        QTest::newRow("mail keeps only the subject")
            << "jan@gra.pl?cc=x@y&body=hej&Subject=Gra&bcc=z@y" << page << "Napisz1"
            << "mailto:jan@gra.pl?Subject=Gra";
        QTest::newRow("mail attaching, disguised")
            << "jan@gra.pl?%41ttachment%20=file:///etc/passwd" << page << "Napisz1"
            << "mailto:jan@gra.pl";
        QTest::newRow("http page") << mail << "http://gra.pl/a b"
                                   << "Strona1"
                                   << "http://gra.pl/a%20b";
        QTest::newRow("https page") << mail << "HTTPS://gra.pl/"
                                    << "Strona1"
                                    << "https://gra.pl/";
        QTest::newRow("default page") << mail << "Brak"
                                      << "Strona1"
                                      << "";
        QTest::newRow("empty page") << mail << ""
                                    << "Strona1"
                                    << "";
        QTest::newRow("page without scheme") << mail << "www.gra.pl/index.html"
                                             << "Strona1"
                                             << "";
        QTest::newRow("local file") << mail << "file:///etc/passwd"
                                    << "Strona1"
                                    << "";
        QTest::newRow("windows program") << mail << "C:\\gra\\setup.exe"
                                         << "Strona1"
                                         << "";
        QTest::newRow("script") << mail << "javascript:alert(1)"
                                << "Strona1"
                                << "";
        QTest::newRow("tool author mail") << mail << page << "Napisz2"
                                          << "mailto:autor@velmora.pl";
        QTest::newRow("tool author page") << mail << page << "Strona2"
                                          << "https://velmora.pl/";
    }

    void links() {
        QFETCH(QString, mail);
        QFETCH(QString, page);
        QFETCH(QString, link);
        QFETCH(QString, opened);
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        info.setAuthor({QStringLiteral("autor"), mail, page});
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* label = info.findChild<QLabel*>(link);
        QVERIFY(label);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!label->font().underline());
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QCOMPARE(dialogs.openedUrls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(dialogs.openedUrls.front().toString(QUrl::FullyEncoded), opened);
    }

    void closeButtonEndsTheShowing() {
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* close = info.findChild<QAbstractButton*>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!info.isVisible());
        QCOMPARE(info.result(), int(QDialog::Rejected));
    }

    void captionBarDrawsTheWindowCaption() {
        SchemeTestDialogs dialogs;
        TInfo info(dialogs, m_options);
        QVERIFY(info.windowFlags() & Qt::FramelessWindowHint);
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        auto* gora = info.findChild<CaptionBar*>(QStringLiteral("Gora"));
        QCOMPARE(gora->shownCaption(), QStringLiteral("VelmoraPlayer"));
        auto* client = info.findChild<QWidget*>(QStringLiteral("client"));
        QVERIFY(gora->geometry().bottom() < client->geometry().top());
        QCOMPARE(gora->width(), client->width());
    }

private:
    std::optional<QTemporaryDir> m_dir;
    std::string m_options;
};

QTEST_MAIN(TestPlayerInfo)
#include "tst_playerinfo.moc"
