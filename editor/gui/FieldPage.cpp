/*
 * Reads and writes each kind of field's value as text and keeps a page's fields, file keys and
 * reader flags in three parallel lists. addField fills all three together, so snapshot, restore,
 * clear and setFieldsEnabled walk them in one order. Check boxes go through flagText one way and
 * flagValue the other.
 */
#include "FieldPage.h"

#include "Cp1250Input.h"
#include "FieldChange.h"
#include "PageWidgets.h"

#include <QComboBox>
#include <QLineEdit>

namespace velmora::editor {

QString fieldText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* box = qobject_cast<const QComboBox*>(field))
        return box->currentText();
    // A check box becomes its file text, "1" or "0", so a snapshot compares with the file's value
    // directly.
    if (const auto* check = qobject_cast<const QCheckBox*>(field))
        return QString::fromStdString(flagText(check->isChecked()));
    if (const auto* text = qobject_cast<const gui::ParagraphTextEdit*>(field))
        return text->text();
    // A widget of any other kind reads as an empty string.
    return {};
}

void setFieldText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(text);
    else if (auto* box = qobject_cast<QComboBox*>(field))
        box->setEditText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(field))
        check->setChecked(velmora::flagValue(text.toStdString(), false));
    else if (auto* paragraph = qobject_cast<gui::ParagraphTextEdit*>(field))
        paragraph->setText(text);
}

void FieldPage::addField(QWidget* field, std::string key, bool reader, const std::string& label) {
    // An accessible name already set is kept; a check box is skipped because a screen reader says
    // its own text.
    if (field->accessibleName().isEmpty() && !qobject_cast<QCheckBox*>(field))
        setInputName(field, QString::fromStdString(label));
    // The three lists grow together here only, so index i names the same field in each;
    // readerSees() relies on this.
    m_fields.append(field);
    m_keys.push_back(std::move(key));
    m_reader.push_back(reader);
    gui::onFieldChange(field, this, [this] { emit edited(); });
    // Only paragraph text fields report refused characters, and the page forwards them unchanged.
    if (auto* text = qobject_cast<gui::ParagraphTextEdit*>(field))
        connect(text, &gui::ParagraphTextEdit::refused, this, &FieldPage::refused);
}

QList<QWidget*> FieldPage::textFields() const {
    QList<QWidget*> texts;
    for (QWidget* field : m_fields) {
        if (auto* box = qobject_cast<QComboBox*>(field))
            texts.append(box->lineEdit());
        else if (!qobject_cast<QCheckBox*>(field))
            texts.append(field);
    }
    return texts;
}

QStringList FieldPage::snapshot() const {
    QStringList values;
    values.reserve(m_fields.size());
    for (const QWidget* field : m_fields)
        values.append(fieldText(field));
    return values;
}

bool FieldPage::restore(const QStringList& values) {
    // A snapshot with a different field count is rejected before any field is touched, so a failed
    // restore leaves the page as it was.
    if (values.size() != m_fields.size())
        return false;
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        setFieldText(m_fields[i], values[i]);
    return true;
}

void FieldPage::clear() {
    for (QWidget* field : m_fields)
        if (!qobject_cast<QCheckBox*>(field))
            setFieldText(field, QString());
}

void FieldPage::setFieldsEnabled(bool enabled) {
    for (QWidget* field : m_fields)
        field->setEnabled(enabled);
}

} // namespace velmora::editor
