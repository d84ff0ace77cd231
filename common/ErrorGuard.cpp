#include "ErrorGuard.h"

#include "ErrorText.h"

namespace velmora::gui {

QString errorBoxText(const QString& message) {
    return QString::fromStdString(velmora::errorBoxText(message.toStdString()));
}

bool guarded(const std::function<void(const QString& text)>& show,
             const std::function<void()>& body) noexcept {
    QString text;
    try {
        body();
        return true;
    } catch (...) {
        try {
            text = QString::fromStdString(currentErrorText());
        } catch (...) { // out of memory for the text: show what can be shown
        }
    }
    try {
        show(text);
    } catch (...) { // nothing more can be said; never let it out of the handler
    }
    return false;
}

} // namespace velmora::gui
