#include "ErrorBox.h"

#include "PlayerDialogs.h"

#include <exception>

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void guarded(PlayerDialogs& dialogs, QWidget* parent, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        // The system's messages are UTF-8: paths as the platform gives them, game text converted.
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    dialogs.showError(parent, QString::fromLatin1(kApplicationTitle), errorBoxText(message));
}
