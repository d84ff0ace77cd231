#include "ParagraphPage.h"

#include "ButtonIcons.h"
#include "Cp1250Input.h"
#include "EditorCommands.h"
#include "Hints.h"
#include "PageWidgets.h"
#include "ParagraphNumbers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

namespace velmora::editor {

namespace {
constexpr int kEditHeight = 21;
// Longer than the gap between two keystrokes of a number, short enough to feel like an answer.
constexpr int kSettleDelay = 800;
} // namespace

int ParagraphPage::settleDelay() {
    return kSettleDelay;
}

ParagraphPage::ParagraphPage(const FieldKit& kit, QWidget* parent) : ModelPage(parent) {
    setObjectName(QStringLiteral("Paragrafy"));
    m_selector =
        numberField(this, "NumerParagrafu", QStringLiteral("Numer paragrafu do edycji"), kit);
    kit.numbers->setSelector(m_selector); // the selector keeps its list through New
    setInputName(m_selector, QStringLiteral("Numer paragrafu"));
    m_selector->setGeometry(8, 0, 81, kEditHeight);
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kSettleDelay);
    connect(m_pause, &QTimer::timeout, this, &ParagraphPage::settle);
    connect(m_selector->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_pause->start();
        ask(text, false);
    });
    // Enter, or the focus leaving the box.
    connect(m_selector->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_pause->isActive())
            settle();
    });
    // A pick from the list (mouse or arrow key). Leaving the box with a number of the list in it
    // reports a pick too, as when a question box takes the focus while the selector asks.
    connect(m_selector, &QComboBox::activated, this,
            [this] { ask(m_selector->currentText(), true); });

    connect(commandButton(this, "Dodaj", 96, 0, 23, 22), &QToolButton::clicked, this,
            &ParagraphPage::addClicked);
    connect(commandButton(this, "Usun", 120, 0, 23, 22), &QToolButton::clicked, this,
            &ParagraphPage::deleteClicked);
    connect(commandButton(this, "Zapisz2", 144, 0, 23, 22), &QToolButton::clicked, this,
            &ParagraphPage::saveClicked);
    QToolButton* here = commandButton(this, "TestTutaj", 176, 0, 121, 22);
    here->setIcon(gui::buttonIcon(QLatin1String(editorCommand("TestTutaj").icon), 16));
    here->setIconSize(QSize(16, 16));
    here->setText(QStringLiteral("Testuj stąd…"));
    here->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(here, &QToolButton::clicked, this, &ParagraphPage::testHereClicked);
    // In the free space of the button row: the fields keep their places.
    QToolButton* preview = commandButton(this, "Podglad", 304, 0, 81, 22);
    preview->setText(QStringLiteral("Podgląd"));
    preview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(preview, &QToolButton::clicked, this, &ParagraphPage::previewClicked);

    QGroupBox* text = group(this, "grupa2", QStringLiteral("Treść paragrafu"), {8, 24, 569, 105});
    m_text = new gui::ParagraphTextEdit(text);
    m_text->setObjectName(QStringLiteral("Tresc"));
    m_text->setFont(fixedFont());
    m_text->setGeometry(8, 20, 553, 73);
    gui::setHint(m_text, QStringLiteral("|Treść danego paragrafu"));
    bind(m_text, game::kKeyText);

    QGroupBox* add =
        group(this, "EwkipunekDodaj", QStringLiteral("Ewkipunek - dodaj"), {8, 128, 273, 57});
    QLineEdit* added = textField(add, "DodajPrzedmiot",
                                 QStringLiteral("Przedmioty do dodania do ekwipunku"), kit, false);
    added->setGeometry(8, 24, 257, kEditHeight);
    bind(added, game::kKeyAdd);
    QGroupBox* remove =
        group(this, "EkwipunekUsun", QStringLiteral("Ewkipunek - usuń 1 i 2"), {288, 128, 289, 57});
    QLineEdit* remove1 =
        textField(remove, "PrzedmiotUsun1",
                  QStringLiteral("Pierwszy przedmiot do usunięcia z ekwipunku"), kit, false);
    remove1->setGeometry(8, 24, 137, kEditHeight);
    bind(remove1, game::kKeyRemove1);
    QLineEdit* remove2 =
        textField(remove, "PrzedmiotUsun2",
                  QStringLiteral("Drugi przedmiot do usunięcia z ekwipunku"), kit, false);
    remove2->setGeometry(152, 24, 129, kEditHeight);
    bind(remove2, game::kKeyRemove2);

    QGroupBox* choices =
        group(this, "grupa1", QStringLiteral("Wyjścia z sytuacji"), {8, 184, 569, 121});
    const ChoiceFields fields =
        choiceFields(choices, "2", QStringLiteral("w danym paragrafie"), kit);
    for (std::size_t i = 0; i < 4; ++i) {
        bind(fields.labels[i], game::kKeyChoiceLabels[i]);
        bind(fields.targets[i], game::kKeyChoiceTargets[i]);
    }
}

Paragraph ParagraphPage::paragraph() const {
    Paragraph p;
    values(p);
    return p;
}

QString ParagraphPage::selectorText() const {
    return m_selector->currentText();
}

void ParagraphPage::setSelectorText(const QString& text) {
    ParagraphNumbers::showText(m_selector, text);
}

void ParagraphPage::ask(const QString& number, bool picked) {
    // One ask at a time: a question box that takes the focus makes the selector report a pick of
    // what was typed, which is the same ask again.
    if (m_asking)
        return;
    if (picked)
        m_pause->stop(); // a pick answers for what was typed before it
    const QScopedValueRollback asking(m_asking, true);
    emit selectorAsks(number, picked);
}

void ParagraphPage::settle() {
    if (m_asking)
        return;
    m_pause->stop();
    const QScopedValueRollback asking(m_asking, true);
    emit selectorSettled(m_selector->currentText());
}

} // namespace velmora::editor
