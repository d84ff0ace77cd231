/*
 * Lays out the first two tabs over the title block. Every control sits at absolute coordinates
 * inside group boxes and is bound to a TitleBlock key through ModelPage::bind. The settings page
 * holds four single-line fields, the header check box and three header lines. The start page holds
 * ten logo lines and the four choices' label and target fields.
 */
#include "TitleBlockPages.h"

#include "PageWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace velmora::editor {

namespace {

// Height of the ordinary single-line fields.
constexpr int kEditHeight = 21;
constexpr int kFixedLineHeight = 16; // the header and logo lines stand 16 apart, like screen rows

// Ordinal words for the logo lines' hints; entry i belongs to line i + 1.
const std::array<QString, 10> kLogoOrdinals = {
    QStringLiteral("Pierwsza"), QStringLiteral("Druga"), QStringLiteral("Trzecia"),
    QStringLiteral("Czwarta"),  QStringLiteral("Piąta"), QStringLiteral("Szósta"),
    QStringLiteral("Siódma"),   QStringLiteral("Ósma"),  QStringLiteral("Dziewiąta"),
    QStringLiteral("Dziesiąta")};

} // namespace

SettingsPage::SettingsPage(const FieldKit& kit, QWidget* parent) : ModelPage(parent) {
    setObjectName(QStringLiteral("Glowne"));
    // Each call makes its own group box with `frame` and puts one field at (8, 20), 265 wide,
    // leaving 8 pixels on each side of a 281-wide box.
    const auto line = [&](const char* groupName, const QString& title, QRect frame,
                          const char* name, const QString& hint, const char* key) {
        QLineEdit* field = textField(group(this, groupName, title, frame), name, hint, kit, false);
        field->setGeometry(8, 20, 265, kEditHeight);
        bind(field, key);
    };
    line("Prawa", QStringLiteral("Prawa autorskie"), {8, 8, 281, 49}, "Copyrights",
         QStringLiteral("Prawa autorskie wyświetlane w okienku informacji"), game::kKeyAuthor);
    line("Nazwa", QStringLiteral("Nazwa gry"), {296, 8, 281, 49}, "NazwaGry",
         QStringLiteral("Nazwa gry widoczna na pasku tytułowym głównego okna i w okienku "
                        "Informacje"),
         game::kKeyName);
    line("grupa3", QStringLiteral("Strona WWW autora"), {8, 56, 281, 49}, "Strona",
         QStringLiteral("Strona WWW autora, wyświetlana po kliknięciu linku w okienku "
                        "Informacje"),
         game::kKeyPage);
    line("grupa4", QStringLiteral("E-mail autora"), {296, 56, 281, 49}, "Mail",
         QStringLiteral("E-mail autora"), game::kKeyMail);

    QGroupBox* header = group(this, "Naglowek", QStringLiteral("Nagłówek"), {8, 104, 569, 105});
    auto* shown = new QCheckBox(QStringLiteral("Nagłówek obecny"), header);
    shown->setObjectName(QStringLiteral("NaglowekJest"));
    shown->setGeometry(8, 18, 553, 17);
    // Starts checked before it is bound to the header key.
    shown->setChecked(true);
    bind(shown, game::kKeyHeaderShown);
    const std::array<QString, 3> lines = {QStringLiteral("Pierwsza"), QStringLiteral("Druga"),
                                          QStringLiteral("Trzecia")};
    // Three fields named Naglowek1 to Naglowek3, bound to kKeyHeaderLines[0..2]. They sit at y =
    // 40, 56 and 72; with a step equal to kFixedLineHeight they touch without gaps.
    for (std::size_t i = 0; i < 3; ++i) {
        const QByteArray name = "Naglowek" + QByteArray::number(static_cast<int>(i) + 1);
        QLineEdit* field =
            textField(header, name.constData(),
                      lines[i] + QStringLiteral(" linia wyświetlanego nad każdym paragrafem "
                                                "nagłówka"),
                      kit, true);
        field->setGeometry(8, 40 + 16 * static_cast<int>(i), 553, kFixedLineHeight);
        bind(field, game::kKeyHeaderLines[i]);
    }
}

StartPage::StartPage(const FieldKit& kit, QWidget* parent) : ModelPage(parent) {
    setObjectName(QStringLiteral("Paragraf0"));
    QGroupBox* logo = group(this, "Logo", QStringLiteral("Logo"), {8, 0, 569, 193});
    // The frame below stands over the foot of this one: its line ends above the caption there
    // instead of running through it.
    logo->setStyleSheet(logo->styleSheet() + QStringLiteral("QGroupBox { margin-bottom: 10px; }"));
    // Ten fields named Linia1 to Linia10 at y = 16 + 16·i, from 16 down to 160, so the last one
    // ends at 176 inside the 193-high box. logoKey takes the 1-based line number.
    for (std::size_t i = 0; i < 10; ++i) {
        const QByteArray name = "Linia" + QByteArray::number(static_cast<int>(i) + 1);
        QLineEdit* field = textField(
            logo, name.constData(),
            kLogoOrdinals[i] + QStringLiteral(" linia loga widocznego w ekranie głównym gry"), kit,
            true);
        field->setGeometry(8, 16 + 16 * static_cast<int>(i), 553, kFixedLineHeight);
        bind(field, game::logoKey(static_cast<int>(i) + 1));
    }
    // This box starts at y = 184 while the logo box ends at 0 + 193 = 193, so the two overlap by 9
    // pixels; that overlap is what the logo's bottom margin deals with.
    QGroupBox* choices =
        group(this, "DrogiWyboru", QStringLiteral("Wyjścia z sytuacji"), {8, 184, 569, 121});
    // An empty name prefix. The same helper builds four label and target pairs, and index i of
    // each is bound to the matching key array.
    const ChoiceFields fields = choiceFields(choices, "", QStringLiteral("w menu głównym"), kit);
    for (std::size_t i = 0; i < 4; ++i) {
        bind(fields.labels[i], game::kKeyChoiceLabels[i]);
        bind(fields.targets[i], game::kKeyChoiceTargets[i]);
    }
}

} // namespace velmora::editor
