// The widgets the editor's window and its pages of fields are built of, made alike everywhere:
// group frames, tool buttons, text fields that take only what a game file can hold, and the
// number drop-downs of the choices.
#pragma once

#include <QRect>
#include <QString>
#include <array>

class QComboBox;
class QFont;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QValidator;
class QWidget;

namespace velmora::editor {

class ParagraphNumbers;

// What every field of the pages is built with: the one Windows-1250 validator and the one list of
// paragraph numbers.
struct FieldKit {
    QValidator* validator = nullptr;
    ParagraphNumbers* numbers = nullptr;
};

// The typewriter font of the header, logo and paragraph text lines, which stand as on the screen.
QFont fixedFont();
// A frame with a caption on its top line, placed at `rect` of `parent`.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, QRect rect);
// A flat toolbar-style button with the icon of its name and the hint "short|long".
QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint, int left, int top,
                        int width, int height);
// Where a tool's window of frame size `size` goes beside the editor's window (frame `window`) on
// a screen whose free area is `area`: right of it, else left, else below, else above, the first
// that fits whole on the screen beside the window. When none does, the place on the screen that
// covers `avoid` (the field the author works in; may be empty) least, then the window least,
// the right side first among equals. Global coordinates.
QPoint placeFor(const QRect& window, const QSize& size, const QRect& area, const QRect& avoid);
// Moves `tool` (a window of its own) to placeFor() beside `window`, keeping clear of `avoid`
// (global).
void placeBeside(const QWidget& window, QWidget* tool, const QRect& avoid = QRect());
// When the visible `tool` covers `field` of `window`, moves it where it does not.
void keepOffField(const QWidget& window, QWidget* tool, const QWidget* field);
// A text field without a length limit; `fixed`: in the typewriter font without a frame. `hint` is
// the long hint shown in the status bar.
QLineEdit* textField(QWidget* parent, const char* name, const QString& hint, const FieldKit& kit,
                     bool fixed);
// An editable drop-down of paragraph numbers, without completion.
QComboBox* numberField(QWidget* parent, const char* name, const QString& hint, const FieldKit& kit);

// Names `input` for a screen reader, with what a reader lands on inside it: the line and the list
// of a drop-down. For an input no label stands tied to (QLabel::setBuddy).
void setInputName(QWidget* input, const QString& name);

// The four choice rows of a "Wyjścia z sytuacji" frame: a label field and its target's number
// drop-down each; the fields are named "Pierwsza" + suffix and "PierwszaNr" + suffix and so on,
// and the labels' hints say where the choice is offered ("w menu głównym"). The drop-downs list
// the paragraph numbers of `kit`.
struct ChoiceFields {
    std::array<QLineEdit*, 4> labels{};
    std::array<QComboBox*, 4> targets{};
};
ChoiceFields choiceFields(QWidget* group, const char* suffix, const QString& where,
                          const FieldKit& kit);

} // namespace velmora::editor
