#include "PreviewPages.h"

#include "Cp1250Input.h"
#include "GameSession.h"
#include "ParagraphPage.h"
#include "PreviewWindow.h"
#include "TGlowna.h"
#include "TitleBlockPages.h"

namespace velmora::editor {

namespace {

// Lives as a child of the preview, which holds it by reference.
class PagesPreview final : public QObject, public velmora::gui::PreviewSource {
public:
    explicit PagesPreview(const TGlowna& window) : m_window(window) {}

    preview::Input previewFields() const override {
        preview::Input in;
        m_window.settingsPage()->values(in.title);
        in.paragraph = m_window.paragraphPage()->paragraph();
        return in;
    }

private:
    const TGlowna& m_window;
};

} // namespace

velmora::gui::PreviewWindow* previewOverPages(TGlowna& window, velmora::gui::GameSession& session) {
    using velmora::gui::PreviewWindow;
    auto* source = new PagesPreview(window);
    auto* preview = new PreviewWindow(*window.paragraphPage()->textBox(), *source, &window);
    source->setParent(preview);
    QObject::connect(preview, &PreviewWindow::refused, &window, &TGlowna::refuseCharacters);
    // The text box's changes reach the preview through its document; the other fields it shows
    // are followed here.
    const auto refresh = [preview] {
        if (preview->isVisible())
            preview->refresh();
    };
    for (FieldPage* page : {static_cast<FieldPage*>(window.settingsPage()),
                            static_cast<FieldPage*>(window.paragraphPage())})
        QObject::connect(page, &FieldPage::edited, preview, refresh);
    QObject::connect(&session, &velmora::gui::GameSession::shownChanged, preview, refresh);
    return preview;
}

} // namespace velmora::editor
