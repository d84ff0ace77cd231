#include "Guard.h"

#include "EditorDialogs.h"
#include "ErrorGuard.h"

namespace velmora::gui {

bool guarded(QWidget* parent, EditorDialogs& dialogs, const std::function<void()>& body) noexcept {
    return guarded(
        [&](const QString& text) {
            dialogs.error(parent, QString::fromLatin1(kErrorCaption), text);
        },
        body);
}

} // namespace velmora::gui
