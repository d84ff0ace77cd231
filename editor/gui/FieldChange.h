// Which signal of a field means the author changed its value: the one home of that rule, for the
// pages (FieldPage::edited) and the unsaved-changes guard.
#pragma once

#include <QMetaObject>
#include <functional>

class QObject;
class QWidget;

namespace velmora::gui {

// Runs `changed` in `context` whenever the value of `field` changes: a QLineEdit's text, an
// editable QComboBox's edit text, a QCheckBox's state, a QPlainTextEdit's text. Another kind of
// widget connects nothing (an invalid connection is returned).
QMetaObject::Connection onFieldChange(QWidget* field, QObject* context,
                                      std::function<void()> changed);

} // namespace velmora::gui
