// The real dialogs of the editor, answered with key events while they run: the input dialog of
// Add, the question of Delete, the message boxes.
#include "EditorDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs `answer` on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> answer) {
    QTimer::singleShot(0, qApp, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModal(answer);
            return;
        }
        answer(modal);
    });
}

QStringList buttonTexts(QWidget* dialog) {
    QStringList texts;
    for (auto* b : dialog->findChildren<QPushButton*>())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

class TestEditorDialogs : public QObject {
    Q_OBJECT
private slots:
    void inputTakesAtMostMaxLength();
    void inputRefusesCharactersOutsideWindows1250();
    void inputCancelledGivesNothing();
    void questionIsOkByDefault();
    void questionEscapeIsCancel();
    void errorBoxHasTheErrorIcon();
};

void TestEditorDialogs::inputTakesAtMostMaxLength() {
    QtEditorDialogs dialogs;
    QString caption, prompt;
    QStringList buttons;
    whenModal([&](QWidget* w) {
        caption = w->windowTitle();
        prompt = w->findChild<QLabel*>()->text();
        buttons = buttonTexts(w);
        auto* line = w->findChild<QLineEdit*>();
        QTest::keyClicks(line, QString(300, u'7'));
        QTest::keyClick(line, Qt::Key_Return);
    });
    const auto text = dialogs.getText(nullptr, QStringLiteral("Dodaj paragraf"),
                                      QStringLiteral("Podaj numer nowego paragrafu"), 255);
    QVERIFY(text.has_value());
    QCOMPARE(text->size(), 255);
    QCOMPARE(caption, QStringLiteral("Dodaj paragraf"));
    QCOMPARE(prompt, QStringLiteral("Podaj numer nowego paragrafu"));
    QCOMPARE(buttons, (QStringList{"Cancel", "OK"}));
}

void TestEditorDialogs::inputRefusesCharactersOutsideWindows1250() {
    QtEditorDialogs dialogs;
    whenModal([](QWidget* w) {
        auto* line = w->findChild<QLineEdit*>();
        QTest::keyClick(line, Qt::Key_1);
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QStringLiteral("\u2603"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QStringLiteral("ą"),
                            Qt::NoModifier);
        QTest::keyClick(line, Qt::Key_Return);
    });
    QCOMPARE(dialogs.getText(nullptr, QStringLiteral("c"), QStringLiteral("p"), 255),
             std::optional<QString>(QStringLiteral("1ą")));
}

void TestEditorDialogs::inputCancelledGivesNothing() {
    QtEditorDialogs dialogs;
    whenModal([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(), QStringLiteral("5"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QVERIFY(!dialogs.getText(nullptr, QStringLiteral("c"), QStringLiteral("p"), 255).has_value());
}

void TestEditorDialogs::questionIsOkByDefault() {
    QtEditorDialogs dialogs;
    QString caption, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = buttonTexts(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(dialogs.confirm(nullptr, QStringLiteral("Confirm"), QStringLiteral("Czy?")));
    QCOMPARE(caption, QStringLiteral("Confirm"));
    QCOMPARE(text, QStringLiteral("Czy?"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, (QStringList{"Cancel", "OK"}));
}

void TestEditorDialogs::questionEscapeIsCancel() {
    QtEditorDialogs dialogs;
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    QVERIFY(!dialogs.confirm(nullptr, QStringLiteral("Confirm"), QStringLiteral("Czy?")));
}

void TestEditorDialogs::errorBoxHasTheErrorIcon() {
    QtEditorDialogs dialogs;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QStringList buttons;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        icon = box->icon();
        text = box->text();
        buttons = buttonTexts(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.error(nullptr, QStringLiteral("VelmoraZadev"), QStringLiteral("Unable to write to x."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(text, QStringLiteral("Unable to write to x."));
    QCOMPARE(buttons, QStringList{"OK"});
}

QTEST_MAIN(TestEditorDialogs)
#include "tst_editor_dialogs.moc"
