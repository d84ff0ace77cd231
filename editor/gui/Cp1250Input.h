// Input that only takes what a game file can hold: characters of Windows-1250. A refused
// character is dropped and reported through refused(), so the window can say so in its status
// bar; the rest of a typed or pasted text goes in.
#pragma once

#include <QPlainTextEdit>
#include <QValidator>

namespace velmora::gui {

// For edit boxes and editable combo boxes: strips the characters Windows-1250 cannot hold.
class Cp1250Validator : public QValidator {
    Q_OBJECT
public:
    explicit Cp1250Validator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;

signals:
    // The characters just refused, once each.
    void refused(const QString& characters) const;
};

// The paragraph text box: wraps words, never takes Enter as a line break (Shift+Enter and
// Ctrl+Enter do insert one, which becomes a blank when the text is written), refuses characters
// Windows-1250 cannot hold from keys, pastes, drops and input methods.
class ParagraphTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ParagraphTextEdit(QWidget* parent = nullptr);
    // The text as the author sees it, every byte-relevant character kept (a no-break space stays
    // one); paragraph and line separators become "\n".
    QString text() const;
    void setText(const QString& text);

signals:
    void refused(const QString& characters);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace velmora::gui
