// The caption bar of the player's frameless windows: its gradient, the caption it draws, its
// close button, moving the window, and repainting on activation.
#include "CaptionBar.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A frameless window with a bar on top, as the player's windows have.
struct Window {
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    CaptionBar* bar;
    explicit Window(const QString& title, int width = 300) {
        widget.setWindowTitle(title);
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new CaptionBar(&widget);
        bar->setObjectName(QStringLiteral("Gora"));
        layout->addWidget(bar);
        layout->addStretch();
        widget.resize(width, 100);
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class TestCaptionBar : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreTheDefaultScheme() {
        Window w(QStringLiteral("gra"));
        QCOMPARE(w.bar->ColorLeftActive(), QColor(0, 0, 0));
        QCOMPARE(w.bar->ColorRightActive(), QColor(0, 0, 0));
        QCOMPARE(w.bar->ColorLeftInActive(), QColor(192, 192, 192));
        QCOMPARE(w.bar->ColorRightInActive(), QColor(192, 192, 192));
        QCOMPARE(w.bar->CaptionText().ColorActive, QColor(192, 192, 192));
        QCOMPARE(w.bar->CaptionText().ColorInactive, QColor(0, 0, 0));
        QCOMPARE(w.bar->NumColors(), 64);
    }

    void gradient_data() {
        QTest::addColumn<int>("numColors");
        QTest::addColumn<bool>("active");
        QTest::newRow("64 bands, active") << 64 << true;
        QTest::newRow("64 bands, inactive") << 64 << false;
        QTest::newRow("5 bands, active") << 5 << true;
        QTest::newRow("one band") << 1 << true;
    }

    void gradient() {
        QFETCH(int, numColors);
        QFETCH(bool, active);
        Window w(QString(), 640);
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        const QColor left(255, 0, 0), right(0, 0, 255);
        if (active) {
            w.bar->setColorLeftActive(left);
            w.bar->setColorRightActive(right);
        } else {
            w.bar->setColorLeftInActive(left);
            w.bar->setColorRightInActive(right);
        }
        w.bar->setNumColors(numColors);
        QSet<QRgb> bands;
        for (int x = 0; x < w.bar->width(); ++x)
            bands.insert(w.bar->fillAt(x, active).rgb());
        QCOMPARE(bands.size(), numColors);
        QCOMPARE(w.bar->fillAt(0, active), left);
        QCOMPARE(w.bar->fillAt(w.bar->width() - 1, active), numColors == 1 ? left : right);
        // The other state keeps its own colours.
        QCOMPARE(w.bar->fillAt(0, !active), active ? QColor(192, 192, 192) : QColor(0, 0, 0));
    }

    void drawsTheFillAndCaptionOfItsState() {
        Window w(QStringLiteral("MMMMMMMM"));
        w.bar->setColorLeftActive(QColor(0, 0, 128));
        w.bar->setColorRightActive(QColor(0, 0, 128));
        w.bar->setCaptionColorActive(QColor(255, 255, 0));
        w.bar->setColorLeftInActive(QColor(255, 255, 0));
        w.bar->setColorRightInActive(QColor(255, 255, 0));
        w.bar->setCaptionColorInactive(QColor(0, 0, 128));
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        const bool active = w.bar->drawsActive();
        const QColor fill = active ? QColor(0, 0, 128) : QColor(255, 255, 0);
        const QColor ink = active ? QColor(255, 255, 0) : QColor(0, 0, 128);
        const QImage image = w.bar->grab().toImage();
        QCOMPARE(image.pixelColor(w.bar->width() / 2, 1), fill);
        bool inkFound = false;
        for (int x = 0; x < w.bar->width() / 3 && !inkFound; ++x)
            for (int y = 0; y < image.height() && !inkFound; ++y)
                inkFound = image.pixelColor(x, y) == ink;
        QVERIFY(inkFound);
    }

    void captionIsTheWindowsCurrentTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << "Zamek" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("long") << QString(200, QLatin1Char('W')) << false;
    }

    void captionIsTheWindowsCurrentTitle() {
        QFETCH(QString, title);
        QFETCH(bool, fits);
        Window w(QStringLiteral("przed"));
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        w.widget.setWindowTitle(title);
        if (fits) {
            QCOMPARE(w.bar->shownCaption(), title);
        } else {
            const QString shown = w.bar->shownCaption();
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(shown.size() < title.size());
            auto* close = w.bar->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
            QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            QVERIFY(QFontMetrics(font).horizontalAdvance(shown) < close->geometry().left());
        }
    }

    void closeButtonClosesTheWindow() {
        Window w(QStringLiteral("gra"));
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        auto* close = w.bar->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QVERIFY(close->geometry().right() >= w.bar->width() - 3);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!w.widget.isVisible());
    }

    void dragMovesTheWindow() {
        Window w(QStringLiteral("gra"));
        w.widget.move(100, 100);
        w.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        const QPoint before = w.widget.pos();
        const QPoint grip(20, w.bar->height() / 2);
        QTest::mousePress(w.bar, Qt::LeftButton, {}, grip);
        QTest::mouseMove(w.bar, grip + QPoint(30, 40));
        QTest::mouseRelease(w.bar, Qt::LeftButton, {}, grip + QPoint(30, 40));
        if (w.widget.windowHandle()->startSystemMove())
            QSKIP("the window system moves the window itself here");
        QCOMPARE(w.widget.pos(), before + QPoint(30, 40));
    }

    void repaintsOnActivationChange() {
        Window a(QStringLiteral("a")), b(QStringLiteral("b"));
        a.widget.show();
        b.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.widget));
        QVERIFY(QTest::qWaitForWindowExposed(&b.widget));
        a.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a.widget));
        QVERIFY(a.bar->drawsActive());
        QCoreApplication::processEvents();
        PaintCounter paints;
        a.bar->installEventFilter(&paints);
        b.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b.widget));
        QCoreApplication::processEvents();
        QVERIFY(!a.bar->drawsActive());
        QVERIFY(paints.count > 0);
        QCOMPARE(a.bar->grab().toImage().pixelColor(a.bar->width() / 2, 1), QColor(192, 192, 192));
    }
};

QTEST_MAIN(TestCaptionBar)
#include "tst_captionbar.moc"
