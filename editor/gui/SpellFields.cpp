#include "SpellFields.h"

#include "FieldPage.h"
#include "SpellService.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

namespace velmora::gui {
namespace {

// The misspelt word at character `position` of `text` (a place inside it or just after its
// last letter): (start, length), or length 0.
std::pair<int, int> misspeltAt(const SpellService& service, const QString& text, int position) {
    for (const auto& [start, length] : service.misspelt(text))
        if (position >= start && position <= start + length)
            return {start, length};
    return {0, 0};
}

// Puts the spelling entries for `word` above the first entry of `menu`; `replace` puts a
// suggestion in the word's place.
void addSpellingEntries(QMenu* menu, SpellService* service, const QString& word,
                        const std::function<void(const QString&)>& replace) {
    QAction* first = menu->actions().value(0);
    const auto add = [&](const QString& text, const char* name) {
        auto* action = new QAction(text, menu);
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(first, action);
        return action;
    };
    const QStringList suggestions = service->suggestions(word);
    for (const QString& s : suggestions) {
        QAction* action = add(s, kSpellSuggestion);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        QObject::connect(action, &QAction::triggered, menu, [replace, s] { replace(s); });
    }
    if (suggestions.isEmpty())
        add(QStringLiteral("(brak propozycji)"), kSpellSuggestion)->setEnabled(false);
    menu->insertSeparator(first);
    QAction* toGame = add(QStringLiteral("Dodaj do słownika gry"), kSpellAddToGame);
    toGame->setEnabled(service->canAddToGame());
    toGame->setStatusTip(service->canAddToGame()
                             ? QStringLiteral("Dopisuje słowo do listy słów obok pliku gry")
                             : QStringLiteral("Najpierw zapisz grę: lista słów leży obok niej"));
    QPointer<SpellService> target = service;
    QObject::connect(toGame, &QAction::triggered, menu, [target, word] {
        if (target)
            target->addToGame(word);
    });
    QObject::connect(add(QStringLiteral("Dodaj do słownika wszystkich gier"), kSpellAddForAll),
                     &QAction::triggered, menu, [target, word] {
                         if (target)
                             target->addForAllGames(word);
                     });
    QObject::connect(add(QStringLiteral("Pomiń"), kSpellIgnore), &QAction::triggered, menu,
                     [target, word] {
                         if (target)
                             target->ignore(word);
                     });
    if (first)
        menu->insertSeparator(first);
}

// Shows a field's menu on its context-menu events. Installed on the field and, for the text
// edits, on their viewport (the mouse's events go there, the menu key's to the field).
class MenuFilter : public QObject {
public:
    using Build = std::function<QMenu*(const QPoint& position)>;
    MenuFilter(QWidget* target, Build build)
        : QObject(target), m_target(target), m_build(std::move(build)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        auto* from = qobject_cast<QWidget*>(watched);
        const QPoint position =
            from && from != m_target ? m_target->mapFrom(from, menuEvent->pos()) : menuEvent->pos();
        QMenu* menu = m_build(position);
        menu->exec(menuEvent->globalPos());
        delete menu;
        return true;
    }

private:
    QWidget* m_target; // the widget whose coordinates the menu takes
    Build m_build;
};

template <class TextEdit>
QMenu* textEditMenu(TextEdit* edit, SpellService* service, const QPoint& position) {
    QMenu* menu = edit->createStandardContextMenu();
    if (!service || !service->ready())
        return menu;
    const QTextCursor at = edit->cursorForPosition(position);
    const QTextBlock block = at.block();
    const auto [start, length] = misspeltAt(*service, block.text(), at.positionInBlock());
    if (length == 0)
        return menu;
    const int from = block.position() + start;
    QPointer<TextEdit> field = edit;
    addSpellingEntries(menu, service, block.text().mid(start, length),
                       [field, from, length = length](const QString& suggestion) {
                           if (!field)
                               return;
                           QTextCursor c(field->document());
                           c.setPosition(from);
                           c.setPosition(from + length, QTextCursor::KeepAnchor);
                           c.insertText(suggestion);
                       });
    return menu;
}

template <class TextEdit>
SpellHighlighter* attachToTextEdit(TextEdit* edit, SpellService* service) {
    auto* highlighter = new SpellHighlighter(edit->document(), service);
    auto* filter = new MenuFilter(
        edit->viewport(), [edit, target = QPointer<SpellService>(service)](const QPoint& position) {
            return textEditMenu(edit, target.data(), position);
        });
    edit->installEventFilter(filter);
    edit->viewport()->installEventFilter(filter);
    return highlighter;
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellService* service)
    : QSyntaxHighlighter(document), m_service(service) {
    if (service)
        connect(service, &SpellService::changed, this, &QSyntaxHighlighter::rehighlight);
}

void SpellHighlighter::highlightBlock(const QString& text) {
    if (!m_service)
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const auto& [start, length] : m_service->misspelt(text))
        setFormat(start, length, misspelt);
}

SpellLineUnderline::SpellLineUnderline(QLineEdit* edit, SpellService* service)
    : QWidget(edit), m_edit(edit), m_service(service) {
    setObjectName(QStringLiteral("PodkreslenieBledow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(edit->rect());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &SpellLineUnderline::recheck);
    // The text scrolls with the cursor.
    connect(edit, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    if (service)
        connect(service, &SpellService::changed, this, &SpellLineUnderline::recheck);
    recheck();
    show();
}

void SpellLineUnderline::recheck() {
    m_words = m_service && m_edit->echoMode() == QLineEdit::Normal
                  ? m_service->misspelt(m_edit->text())
                  : std::vector<std::pair<int, int>>();
    update();
}

bool SpellLineUnderline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_edit->rect());
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            update();
            break;
        case QEvent::ContextMenu: {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = spellingMenu(m_edit, m_service, menuEvent->pos());
            menu->exec(menuEvent->globalPos());
            delete menu;
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

const QTextLine& SpellLineUnderline::laidOut() const {
    // One layout of the whole text, made again only when the text or the font changed: measuring
    // every word from the text's start took time in the square of the text's length.
    const QString text = m_edit->text();
    if (m_layout.lineCount() == 0 || m_layout.text() != text || m_layout.font() != m_edit->font()) {
        m_layout.clearLayout();
        m_layout.setText(text);
        m_layout.setFont(m_edit->font());
        m_layout.beginLayout();
        QTextLine line = m_layout.createLine();
        line.setNumColumns(static_cast<int>(text.size()) + 1); // one line, never wrapped
        m_layout.endLayout();
    }
    m_line = m_layout.lineAt(0);
    return m_line;
}

void SpellLineUnderline::paintEvent(QPaintEvent*) {
    if (m_words.empty())
        return;
    const QRectF cursor = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QFontMetricsF metrics(m_edit->font());
    const qreal y = std::min(cursor.top() + metrics.ascent() + 2.0, height() - 2.5);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(m_edit->contentsRect());
    painter.setPen(QPen(QColor(Qt::red), 1.0));
    // x of a character in field coordinates: the layout's x moved so that the cursor's
    // character stands where the field draws the cursor.
    const QTextLine& line = laidOut();
    const qreal shift = cursor.x() - line.cursorToX(m_edit->cursorPosition());
    for (const auto& [start, length] : m_words) {
        const qreal left = shift + line.cursorToX(start);
        const qreal right = shift + line.cursorToX(start + length);
        if (right < 0 || left > width())
            continue;
        // A wave of 4 px with 1.5 px either side of the line, as word processors draw it.
        QPainterPath wave(QPointF(left, y));
        bool up = true;
        for (qreal x = left + 2; x < right + 2; x += 2, up = !up)
            wave.lineTo(std::min(x, right), y + (up ? -1.5 : 1.5));
        painter.drawPath(wave);
    }
}

SpellHighlighter* attachSpelling(QPlainTextEdit* edit, SpellService* service) {
    return attachToTextEdit(edit, service);
}

SpellHighlighter* attachSpelling(QTextEdit* edit, SpellService* service) {
    return attachToTextEdit(edit, service);
}

SpellLineUnderline* attachSpelling(QLineEdit* edit, SpellService* service) {
    return new SpellLineUnderline(edit, service);
}

QMenu* spellingMenu(QLineEdit* edit, SpellService* service, const QPoint& position) {
    QMenu* menu = edit->createStandardContextMenu();
    if (!service || !service->ready() || edit->echoMode() != QLineEdit::Normal)
        return menu;
    const auto [start, length] =
        misspeltAt(*service, edit->text(), edit->cursorPositionAt(position));
    if (length == 0)
        return menu;
    QPointer<QLineEdit> field = edit;
    addSpellingEntries(menu, service, edit->text().mid(start, length),
                       [field, start = start, length = length](const QString& suggestion) {
                           if (!field)
                               return;
                           field->setSelection(start, length);
                           field->insert(suggestion);
                       });
    return menu;
}

QMenu* spellingMenu(QPlainTextEdit* edit, SpellService* service, const QPoint& position) {
    return textEditMenu(edit, service, position);
}

QMenu* spellingMenu(QTextEdit* edit, SpellService* service, const QPoint& position) {
    return textEditMenu(edit, service, position);
}

void attachSpelling(const velmora::editor::FieldPage& page, SpellService* service) {
    for (qsizetype i = 0; i < page.fields().size(); ++i) {
        if (!page.readerSees(i))
            continue;
        QWidget* field = page.fields()[i];
        if (auto* line = qobject_cast<QLineEdit*>(field))
            attachSpelling(line, service);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
            attachSpelling(text, service);
    }
}

} // namespace velmora::gui
