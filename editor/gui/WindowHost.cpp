#include "WindowHost.h"

#include "ReviewTab.h"
#include "TGlowna.h"

namespace velmora::editor {

namespace {

class WindowHost final : public EditorHost {
public:
    explicit WindowHost(TGlowna& window) : EditorHost(&window), m_window(window) {
        // The host's signals tell the fourth tab's pages what the session did.
        velmora::gui::GameSession& session = window.session();
        connect(&session, &velmora::gui::GameSession::opened, this,
                &EditorHost::currentFileChanged);
        connect(&session, &velmora::gui::GameSession::shownChanged, this,
                &EditorHost::paragraphSelected);
        connect(&session, &velmora::gui::GameSession::written, this, &EditorHost::gameFileWritten);
    }
    QString gameFilePath() const override { return m_window.gameFilePath(); }
    EditorDialogs& dialogs() override { return m_window.dialogs(); }
    bool guard(const std::function<void()>& body) override { return m_window.guard(body); }
    void showStatus(const QString& text) override { m_window.showStatus(text); }
    QString shownParagraph() const override { return m_window.shownParagraph(); }
    bool selectParagraph(const QString& number) override {
        return m_window.selectParagraph(number);
    }
    void showTab(Tab tab) override { m_window.showTab(tab); }
    bool mayReplaceFields() override { return m_window.mayReplaceFields(); }
    bool mayReadFile() override { return m_window.mayReadFile(); }
    void openGameFile(const QString& path) override { m_window.openGameFile(path); }
    void addReviewPage(QWidget* page, const QString& title) override {
        m_window.reviewTab()->addPage(page, title);
    }
    void showReviewPage(QWidget* page) override {
        m_window.showTab(Tab::Review);
        m_window.reviewTab()->setCurrentWidget(page);
    }

private:
    TGlowna& m_window;
};

} // namespace

EditorHost* hostOf(TGlowna& window) {
    return new WindowHost(window);
}

} // namespace velmora::editor
