// A tab of the editor's fields: a page that owns its widgets and maps them to its part of the game
// file's data (EditorData.h) in one list, written once where the page builds each field.
//
// From that one list come every service the window and the tools need: the values for a save
// (values()), the fields shown from the file (setValues()), New's empty fields (clear()), the
// snapshot the unsaved-changes guard compares (snapshot()), a snapshot put back (restore(), for
// crash recovery) and the widgets themselves (fields(), for find and replace and spell checking).
// A field cannot be saved without being guarded, or guarded without being saved.
#pragma once

#include "GameText.h"
#include "UnsavedChanges.h"

#include <QCheckBox>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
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
    // The value of every field as the author sees it (a check box is "1" or ""), in the order of
    // fields(); what the unsaved-changes guard compares with the file.
    QStringList snapshot() const;
    // Sets every field from a snapshot() of this page. The guard compares the fields with the file
    // as always, so restored values that differ from it count as modified. False, and nothing
    // changed, when `values` does not have one value per field.
    bool restore(const QStringList& values);
    // Empties every text field (New); check boxes keep their state.
    void clear();

signals:
    // Characters a field refused because the game file cannot hold them.
    void refused(const QString& characters);

protected:
    void addField(QWidget* field, std::string key);

private:
    QList<QWidget*> m_fields;
    std::vector<std::string> m_keys;
};

// The value of a field of any kind fields() holds (a check box: "1" or ""), and setting it; the
// one home of both.
QString fieldText(const QWidget* field);
void setFieldText(QWidget* field, const QString& text);

// The fields of a page bound to the members of `Model`: each field is bound once, by the page
// where it builds the field, and joins the page's fields() there.
template <class Model> class ModelPage : public FieldPage {
public:
    using FieldPage::FieldPage;

    // Fills `model`'s members bound to this page from the fields; the others stay.
    void values(Model& model) const {
        for (const Binding& b : m_bindings)
            b.read(model);
    }
    // Shows `model`'s members bound to this page in the fields.
    void setValues(const Model& model) {
        Model shown = model;
        for (const Binding& b : m_bindings)
            b.show(shown);
    }

protected:
    using Text = std::function<std::string&(Model&)>;
    using Flag = std::function<bool&(Model&)>;
    // `field` (a QLineEdit, an editable QComboBox or a ParagraphTextEdit) holds the text `member`
    // gives (Windows-1250 bytes in the model, the author's characters in the field), which the
    // game file keeps under `key`.
    void bind(QWidget* field, std::string key, Text member) {
        addField(field, std::move(key));
        m_bindings.push_back(
            {[field, member](Model& m) { member(m) = gui::toGame(fieldText(field)); },
             [field, member](Model& m) { setFieldText(field, gui::fromGame(member(m))); }});
    }
    void bind(QCheckBox* field, std::string key, Flag member) {
        addField(field, std::move(key));
        m_bindings.push_back(
            {[field, member](Model& m) { member(m) = fieldText(field) == QLatin1String("1"); },
             [field, member](Model& m) {
                 setFieldText(field, member(m) ? QStringLiteral("1") : QString());
             }});
    }

private:
    struct Binding {
        std::function<void(Model&)> read;
        std::function<void(Model&)> show;
    };
    std::vector<Binding> m_bindings;
};

} // namespace velmora::editor
