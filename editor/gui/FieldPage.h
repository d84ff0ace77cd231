// A tab of the editor's fields: a page that owns its widgets and maps them to its part of the game
// file's data (EditorData.h) in one list, written once where the page builds each field.
//
// From that one list come every service the window and the tools need: the values for a save
// (values()), the fields shown from the file (setValues()), New's empty fields (clear()), the
// snapshot the unsaved-changes guard compares (snapshot()), a snapshot put back (restore(), for
// crash recovery) and the widgets themselves (fields(), for find and replace and spell checking).
// A field cannot be saved without being guarded, or guarded without being saved.
#pragma once

#include "FieldTable.h"
#include "Flag.h"
#include "GameText.h"
#include "UnsavedChanges.h"

#include <QCheckBox>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::editor {

class FieldPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The page of the unsaved-changes guard these fields are.
    virtual velmora::gui::UnsavedChanges::Page kind() const = 0;

    // Every field in the page's one list, in its order: QLineEdit, editable QComboBox (a choice's
    // target), QCheckBox and ParagraphTextEdit (a QPlainTextEdit). The paragraph selector is no
    // field: it names the paragraph, it holds none of its values.
    const QList<QWidget*>& fields() const { return m_fields; }
    // The game file's key of each field of fields(), in its order ("Text", "Linia3",
    // "PierwszaNr"); the section is the page's.
    const std::vector<std::string>& keys() const { return m_keys; }
    // The fields the author types text into: the line edits, the line edits of the combo boxes
    // and the paragraph text, in the order of fields().
    QList<QWidget*> textFields() const;
    // Whether the reader sees the text of each field of fields() (the field table's column): the
    // fields spell checking underlines.
    bool readerSees(qsizetype i) const { return m_reader[static_cast<std::size_t>(i)]; }
    // The value of every field as the file writes it (a check box is "1" or "0", flagText), in
    // the order of fields(); what the unsaved-changes guard compares with the file and what
    // crash recovery keeps.
    QStringList snapshot() const;
    // Sets every field from a snapshot() of this page. The guard compares the fields with the file
    // as always, so restored values that differ from it count as modified. False, and nothing
    // changed, when `values` does not have one value per field.
    bool restore(const QStringList& values);
    // Empties every text field (New); check boxes keep their state.
    void clear();
    // Whether every field of fields() takes typing; the page's other widgets (buttons, the
    // paragraph selector) are left as they are.
    void setFieldsEnabled(bool enabled);

signals:
    // The author (or a command) changed the value of one of fields(): each field's change signal
    // is connected once, here (FieldChange.h).
    void edited();
    // Characters a field refused because the game file cannot hold them.
    void refused(const QString& characters);

protected:
    // `label`: the field's Polish name (the field table's), what a screen reader says for a field
    // that has no name of its own yet; a check box says its own text.
    void addField(QWidget* field, std::string key, bool reader, const std::string& label);

private:
    QList<QWidget*> m_fields;
    std::vector<std::string> m_keys;
    std::vector<bool> m_reader;
};

// The value of a field of any kind fields() holds (a check box: flagText, "1" or "0"), and setting
// it (a check box is set by the store's flag rule, velmora::flagValue); the one home of both.
QString fieldText(const QWidget* field);
void setFieldText(QWidget* field, const QString& text);

// The fields of a page bound to the members of `Model` by the model's field table (FieldTable.h):
// each field is bound once, by its key, where the page builds it, and joins the page's fields()
// there.
template <class Model> class ModelPage : public FieldPage {
public:
    using FieldPage::FieldPage;

    // Fills `model`'s members bound to this page from the fields; the others stay.
    void values(Model& model) const {
        for (const Binding& b : m_bindings)
            if (b.row->flag)
                b.row->flag(model) = velmora::flagValue(fieldText(b.field).toStdString(), false);
            else
                b.row->text(model) = gui::toGame(fieldText(b.field));
    }
    // Shows `model`'s members bound to this page in the fields.
    void setValues(const Model& model) {
        Model shown = model; // the table's members are reached through non-const accessors
        for (const Binding& b : m_bindings)
            setFieldText(b.field, b.row->flag ? QString::fromStdString(flagText(b.row->flag(shown)))
                                              : gui::fromGame(b.row->text(shown)));
    }

protected:
    // `field` shows the model's field of the file's key `key`: a QCheckBox a flag; a QLineEdit,
    // an editable QComboBox or a ParagraphTextEdit a text (Windows-1250 bytes in the model, the
    // author's characters in the field). A key the table does not hold is a mistake of the code.
    void bind(QWidget* field, std::string_view key) {
        const FieldRow<Model>* row = rowOf(key);
        Q_ASSERT(row);
        addField(field, row->key, row->reader, row->label);
        m_bindings.push_back({field, row});
    }

private:
    static const FieldRow<Model>* rowOf(std::string_view key);
    struct Binding {
        QWidget* field;
        const FieldRow<Model>* row;
    };
    std::vector<Binding> m_bindings;
};

template <> inline const TitleBlockField* ModelPage<TitleBlock>::rowOf(std::string_view key) {
    return titleBlockField(key);
}
template <> inline const ParagraphField* ModelPage<Paragraph>::rowOf(std::string_view key) {
    return paragraphField(key);
}

} // namespace velmora::editor
