#include "Links.h"

#include <QUrl>

namespace velmora::gui {

bool isOpenableAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

} // namespace velmora::gui
