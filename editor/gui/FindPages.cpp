#include "FindPages.h"

#include "FindPanel.h"
#include "GameFormat.h"
#include "GameSession.h"
#include "ParagraphPage.h"
#include "ProfileLines.h"
#include "TGlowna.h"
#include "TitleBlockPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>

namespace velmora::editor {

namespace {

using velmora::gui::GameSession;

// The field of `page` that holds the file's key `key` (FindReplace.h's spelling); nullptr when
// the page has none.
QWidget* fieldOfKey(const FieldPage& page, const QString& key) {
    const std::string wanted = key.toStdString();
    const auto& keys = page.keys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (velmora::sameName(keys[i], wanted))
            return page.fields()[static_cast<qsizetype>(i)];
    return nullptr;
}

// Selects `found` in `field`: at [start, start + length) when it stands there, else its first
// occurrence.
void selectFound(QWidget* field, int start, int length, const QString& found) {
    const auto place = [&](const QString& text) {
        if (start >= 0 && text.mid(start, length) == found)
            return start;
        return found.isEmpty() ? -1 : static_cast<int>(text.indexOf(found));
    };
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        const int at = place(line->text());
        if (at >= 0)
            line->setSelection(at, static_cast<int>(found.size()));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(field)) {
        const int at = place(box->toPlainText());
        if (at >= 0) {
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(at);
            cursor.setPosition(at + static_cast<int>(found.size()), QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
            box->ensureCursorVisible();
        }
    }
}

// Lives as a child of the panel, which holds it by reference.
class PagesFind final : public QObject, public velmora::gui::FindHost {
public:
    PagesFind(TGlowna& window, GameSession& session) : m_window(window), m_session(session) {}

    QString gamePath() const override { return m_session.path(); }

    bool askUnsaved() override {
        // The question waits for every queued save first; "Tak" saves and waits for the write.
        if (!m_window.mayReplaceFields())
            return false;
        m_session.waitForAll();
        return true;
    }

    bool openMatch(const QString& section, const QString& key, int start, int length,
                   const QString& found) override {
        if (!m_session.isOpen())
            return false;
        // The sections as the paragraph list sorts them: the title block, the start screen, and
        // every other section a paragraph.
        const std::string name = gui::toGame(section);
        FieldPage* page = nullptr;
        if (velmora::sameName(name, game::kSectionMain)) {
            page = m_window.settingsPage();
        } else if (velmora::sameName(name, game::kSectionStart)) {
            page = m_window.startPage();
        } else {
            if (!m_window.selectParagraph(section))
                return false;
            page = m_window.paragraphPage();
        }
        m_window.pages()->setCurrentWidget(page);
        m_window.raise();
        m_window.activateWindow();
        if (QWidget* field = fieldOfKey(*page, key)) {
            field->setFocus();
            selectFound(field, start, length, found);
            m_window.keepToolsOff(field); // the match stays in sight
        }
        return true;
    }

    void fileRewritten() override { m_window.reloadFromFile(); }

private:
    TGlowna& m_window;
    GameSession& m_session;
};

} // namespace

velmora::gui::FindPanel* findOverPages(TGlowna& window, GameSession& session) {
    auto* host = new PagesFind(window, session);
    auto* panel = new velmora::gui::FindPanel(*host, &window);
    host->setParent(panel);
    panel->setWindowFlags(Qt::Tool);
    panel->setWindowTitle(QStringLiteral("Znajdź i zamień"));
    panel->hide();
    // Ctrl+F, Ctrl+H, F3 and Shift+F3 work in the editor's window too, whatever has the focus.
    window.addActions(panel->actions());
    // Beside the window as it stands now, clear of the field the author is in.
    QObject::connect(panel, &velmora::gui::FindPanel::presenting, &window,
                     [&window, panel] { window.placeTool(panel); });
    QObject::connect(&session, &GameSession::opened, panel, &velmora::gui::FindPanel::gameChanged);
    return panel;
}

} // namespace velmora::editor
