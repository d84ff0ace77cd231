#include "Cp1250Input.h"

#include "GameText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

namespace velmora::gui {

QValidator::State Cp1250Validator::validate(QString& input, int& pos) const {
    if (encodable(input))
        return Acceptable;
    QString removed;
    const QString before = onlyEncodable(input.left(pos));
    input = onlyEncodable(input, &removed);
    pos = static_cast<int>(before.size());
    emit refused(removed);
    return Acceptable;
}

ParagraphTextEdit::ParagraphTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

QString ParagraphTextEdit::text() const {
    // toPlainText() would turn a no-break space into a blank, changing a byte of the file.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return raw;
}

void ParagraphTextEdit::setText(const QString& text) {
    setPlainText(text);
}

void ParagraphTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
            insertPlainText(QStringLiteral("\n"));
            event->accept();
        } else {
            event->ignore(); // a paragraph text is one value: Enter is not a line break
        }
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && !encodable(typed)) {
        QString removed;
        onlyEncodable(typed, &removed);
        emit refused(removed);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ParagraphTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    QString removed;
    const QString kept = onlyEncodable(source->text(), &removed);
    if (!removed.isEmpty())
        emit refused(removed);
    insertPlainText(kept);
}

void ParagraphTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (encodable(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString removed;
    const QString kept = onlyEncodable(event->commitString(), &removed);
    emit refused(removed);
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

} // namespace velmora::gui
