#include "Guard.h"

#include "EditorDialogs.h"

#include <QString>
#include <exception>

namespace velmora::gui {
namespace {

// The message as the player shows it too: a "." after a text whose last character sorts after it.
QString messageText(const char* what) {
    QString text = QString::fromLocal8Bit(what);
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    return text;
}

void show(QWidget* parent, EditorDialogs& dialogs, const QString& text) noexcept {
    try {
        dialogs.error(parent, QString::fromLatin1(kErrorCaption), text);
    } catch (...) { // nothing more can be said; never let it out of the handler
    }
}

} // namespace

bool guarded(QWidget* parent, EditorDialogs& dialogs, const std::function<void()>& body) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        show(parent, dialogs, messageText(e.what()));
    } catch (...) {
        show(parent, dialogs, QStringLiteral("Nieznany b\u0142\u0105d."));
    }
    return false;
}

} // namespace velmora::gui
