// The editor's pages on their own: each page of fields saves, shows, clears and guards every field
// it has, each exactly once; the pages of the fourth tab work through a stand-in for the window.
#include "CheckPage.h"
#include "Cp1250Input.h"
#include "EditorHarness.h"
#include "FakeHost.h"
#include "PageWidgets.h"
#include "ParagraphNumbers.h"
#include "ParagraphPage.h"
#include "TitleBlockPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <memory>

using namespace velmora::editor;

namespace {

// One page of fields, built as the window builds it.
struct Built {
    velmora::gui::Cp1250Validator validator;
    ParagraphNumbers numbers;
    std::unique_ptr<FieldPage> page;
    // The page's model read back, as text: every member in a fixed order.
    std::function<QStringList()> model;
};

QStringList titleBlockText(const TitleBlock& t) {
    QStringList v = {QString::fromLatin1(t.author.c_str()), QString::fromLatin1(t.name.c_str()),
                     QString::fromLatin1(t.page.c_str()), QString::fromLatin1(t.mail.c_str()),
                     t.headerShown ? QStringLiteral("1") : QStringLiteral("0")};
    for (const auto* list : {&t.header})
        for (const std::string& s : *list)
            v << QString::fromLatin1(s.c_str());
    for (const std::string& s : t.logo)
        v << QString::fromLatin1(s.c_str());
    for (std::size_t i = 0; i < t.labels.size(); ++i)
        v << QString::fromLatin1(t.labels[i].c_str()) << QString::fromLatin1(t.targets[i].c_str());
    return v;
}

QStringList paragraphText(const Paragraph& p) {
    QStringList v = {QString::fromLatin1(p.text.c_str()), QString::fromLatin1(p.add.c_str()),
                     QString::fromLatin1(p.remove1.c_str()),
                     QString::fromLatin1(p.remove2.c_str())};
    for (std::size_t i = 0; i < p.labels.size(); ++i)
        v << QString::fromLatin1(p.labels[i].c_str()) << QString::fromLatin1(p.targets[i].c_str());
    return v;
}

std::unique_ptr<Built> build(const QString& which) {
    auto b = std::make_unique<Built>();
    const FieldKit kit{&b->validator, &b->numbers};
    if (which == QLatin1String("settings") || which == QLatin1String("start")) {
        std::unique_ptr<ModelPage<TitleBlock>> page;
        if (which == QLatin1String("settings"))
            page = std::make_unique<SettingsPage>(kit);
        else
            page = std::make_unique<StartPage>(kit);
        auto* p = page.get();
        b->model = [p] {
            TitleBlock t;
            p->values(t);
            return titleBlockText(t);
        };
        b->page = std::move(page);
    } else {
        auto page = std::make_unique<ParagraphPage>(kit);
        auto* p = page.get();
        b->model = [p] { return paragraphText(p->paragraph()); };
        b->page = std::move(page);
    }
    b->page->show();
    return b;
}

// Types `text` at the end of `field` with key events, or clicks a check box.
void change(QWidget* field) {
    field->setFocus();
    if (auto* check = qobject_cast<QCheckBox*>(field)) {
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
        return;
    }
    QWidget* target = field;
    if (auto* box = qobject_cast<QComboBox*>(field))
        target = box->lineEdit();
    QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(target, QStringLiteral("x"));
}

// What a modal question box does to the field that had the focus: it loses it to the box.
void takeFocusAsAQuestionDoes(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &out);
}

int differences(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

} // namespace

class TestEditorPages : public QObject {
    Q_OBJECT

private slots:
    void pages_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("fields");
        QTest::newRow("Ustawienia gry") << QStringLiteral("settings") << 8;
        QTest::newRow("Paragraf startowy") << QStringLiteral("start") << 18;
        QTest::newRow("Paragrafy") << QStringLiteral("paragraph") << 12;
    }

    // Every field the author can change changes the snapshot the guard compares and the values
    // a save writes, in one place each: no field is saved without being guarded, or the other way.
    void everyFieldIsSavedAndGuardedOnce_data() { pages_data(); }
    void everyFieldIsSavedAndGuardedOnce() {
        QFETCH(QString, which);
        QFETCH(int, fields);
        auto b = build(which);
        QCOMPARE(b->page->fields().size(), fields);
        for (QWidget* field : b->page->fields()) {
            const QStringList snapshot = b->page->snapshot();
            const QStringList model = b->model();
            change(field);
            QVERIFY2(differences(b->page->snapshot(), snapshot) == 1,
                     qPrintable(field->objectName()));
            QVERIFY2(differences(b->model(), model) == 1, qPrintable(field->objectName()));
        }
    }

    // A snapshot put back shows exactly what was taken, and one of another shape changes nothing.
    void restoreShowsTheSnapshot_data() { pages_data(); }
    void restoreShowsTheSnapshot() {
        QFETCH(QString, which);
        auto b = build(which);
        for (QWidget* field : b->page->fields())
            change(field);
        const QStringList taken = b->page->snapshot();
        const QStringList model = b->model();
        b->page->clear();
        QVERIFY(b->page->snapshot() != taken);
        QVERIFY(!b->page->restore(taken.mid(1)));
        QVERIFY(b->page->restore(taken));
        QCOMPARE(b->page->snapshot(), taken);
        QCOMPARE(b->model(), model);
    }

    // New empties every text field; the header check box keeps its state, as before.
    void clearEmptiesTheTexts_data() { pages_data(); }
    void clearEmptiesTheTexts() {
        QFETCH(QString, which);
        auto b = build(which);
        for (QWidget* field : b->page->fields())
            change(field);
        b->page->clear();
        for (QWidget* field : b->page->fields()) {
            if (auto* check = qobject_cast<QCheckBox*>(field))
                QVERIFY(!check->isChecked()); // clicked once from its first state, kept
            else
                QCOMPARE(fieldText(field), QString());
        }
        QCOMPARE(b->page->textFields().size(),
                 b->page->fields().size() - (which == QLatin1String("settings") ? 1 : 0));
    }

    // The values shown from the file are the values read back for a save, byte for byte
    // (Windows-1250 in the model, the author's characters in the fields).
    void valuesRoundTrip() {
        auto b = build(QStringLiteral("paragraph"));
        auto* page = static_cast<ParagraphPage*>(b->page.get());
        Paragraph p;
        p.text = "Zamek \xB9\xEA"; // "ąę" in Windows-1250
        p.add = "miecz";
        p.remove1 = "klucz";
        p.remove2 = "lina";
        p.labels = {"a", "b", "c", "d"};
        p.targets = {"1", "2", "-1", "0"};
        page->setValues(p);
        QCOMPARE(page->textBox()->text(), QStringLiteral("Zamek ąę"));
        QCOMPARE(paragraphText(page->paragraph()), paragraphText(p));
    }

    // The selector asks once per action: a question box that takes the focus makes the selector
    // report a pick of the typed number as well, and that is no second ask.
    void theSelectorAsksOncePerAction() {
        auto b = build(QStringLiteral("paragraph"));
        b->numbers.refresh({"1", "5", "7"});
        auto* page = static_cast<ParagraphPage*>(b->page.get());
        QStringList asks;
        connect(page, &ParagraphPage::selectorAsks, page, [&](const QString& number, bool picked) {
            asks << number + (picked ? QStringLiteral(" picked") : QString());
            takeFocusAsAQuestionDoes(page->selector()->lineEdit());
        });
        page->selector()->setFocus();
        QTest::keyClicks(page->selector()->lineEdit(), QStringLiteral("5"));
        QCOMPARE(asks, QStringList{QStringLiteral("5")});
        // Once the question is answered, a pick is an ask of its own again.
        page->selector()->setFocus();
        QTest::keyClick(page->selector(), Qt::Key_Down);
        QCOMPARE(asks.size(), 2);
        QVERIFY(asks[1].endsWith(QLatin1String(" picked")));
    }

    // The checker's page through the stand-in: it lists the file the host names, and a finding
    // is opened by asking the host for the paragraph, then its tab; when the author stays, the
    // tab stays.
    void checkPageOpensThroughTheHost_data() {
        QTest::addColumn<bool>("stays");
        QTest::newRow("author goes on") << false;
        QTest::newRow("author stays") << true;
    }
    void checkPageOpensThroughTheHost() {
        QFETCH(bool, stays);
        QTemporaryDir dir;
        FakeHost host;
        CheckPage* page = CheckPage::install(host);
        QCOMPARE(host.calls, QStringList{QStringLiteral("add|Sprawdzanie")});
        host.file = dir.filePath(QStringLiteral("gra.pgt"));
        writeBytes(host.file, "[Glowne]\r\nNazwa=Gra\r\n[0]\r\nPierwsza=Start\r\nPierwszaNr=5\r\n"
                              "[5]\r\nText=pi\xEA\xE6\r\nPierwsza=Nigdzie\r\nPierwszaNr=99\r\n");
        host.showReviewPage(page);
        QSignalSpy checked(page, &CheckPage::checked);
        emit host.currentFileChanged(host.file);
        QTRY_VERIFY_WITH_TIMEOUT(checked.count() > 0 && !page->busy(), 60000);
        int finding = -1;
        for (std::size_t i = 0; i < page->findings().size(); ++i)
            if (page->findings()[i].section == "5")
                finding = static_cast<int>(i);
        QVERIFY(finding >= 0);
        host.calls.clear();
        host.authorStays = stays;
        page->showFinding(finding);
        QStringList expected = {QStringLiteral("select|5")};
        if (!stays)
            expected << QStringLiteral("tab|%1").arg(int(EditorHost::Tab::Paragraphs));
        QCOMPARE(host.calls, expected);
        QCOMPARE(host.guardedErrors, QStringList());
    }
};

QTEST_MAIN(TestEditorPages)
#include "tst_editor_pages.moc"
