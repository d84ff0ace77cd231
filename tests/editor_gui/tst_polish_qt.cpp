// Qt's own texts come in Polish, like the windows around them.
#include "PolishQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>

class TestPolishQt : public QObject {
    Q_OBJECT

    static QStringList menuTexts() {
        QLineEdit field(QStringLiteral("tekst"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        return texts;
    }

private slots:
    // The context menu of a text field, as an author right-clicks a field of the editor.
    void textFieldMenuIsPolish() {
        const QStringList english = menuTexts();
        QVERIFY2(english.contains(QStringLiteral("&Paste")),
                 qPrintable(english.join(QLatin1Char('|'))));
        QVERIFY(velmora::gui::usePolishQtTexts(*qApp));
        const QStringList polish = menuTexts();
        QCOMPARE(polish.size(), english.size());
        QVERIFY2(polish.contains(QStringLiteral("&Wklej")),
                 qPrintable(polish.join(QLatin1Char('|'))));
        QVERIFY(!polish.contains(QStringLiteral("&Paste")));
    }
};

QTEST_MAIN(TestPolishQt)
#include "tst_polish_qt.moc"
