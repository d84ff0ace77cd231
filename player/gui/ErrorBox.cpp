#include "ErrorBox.h"

#include "ErrorGuard.h"
#include "PlayerDialogs.h"

bool guarded(QWidget* parent, PlayerDialogs& dialogs,
             const std::function<void()>& handler) noexcept {
    return velmora::gui::guarded(
        [&](const QString& text) {
            dialogs.error(parent, QString::fromLatin1(kApplicationTitle), text);
        },
        handler);
}
