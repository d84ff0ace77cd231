/*
 * Connects the one signal of each kind of field that reports a change of its value, so every
 * caller hears about edits the same way.
 */
#include "FieldChange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora::gui {

QMetaObject::Connection onFieldChange(QWidget* field, QObject* context,
                                      std::function<void()> changed) {
    // The callback is moved into a lambda that takes no arguments, so the string of textChanged
    // and the bool of toggled are dropped and every signal calls it alike.
    const auto run = [changed = std::move(changed)] { changed(); };
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return QObject::connect(line, &QLineEdit::textChanged, context, run);
    if (auto* box = qobject_cast<QComboBox*>(field))
        return QObject::connect(box, &QComboBox::editTextChanged, context, run);
    if (auto* check = qobject_cast<QCheckBox*>(field))
        return QObject::connect(check, &QCheckBox::toggled, context, run);
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return QObject::connect(text, &QPlainTextEdit::textChanged, context, run);
    // A default-constructed connection is invalid, which a caller can test with its bool
    // conversion.
    return {};
}

} // namespace velmora::gui
