#include "Links.h"

#include <QStringList>
#include <QUrl>

namespace velmora::gui {

bool isOpenableAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

QUrl addressToOpen(const QUrl& url) {
    if (url.scheme().toLower() != QLatin1String("mailto"))
        return url;
    // Decoded first, so that "%26" cannot stand in for the "&" that ends the address.
    QString address = url.path(QUrl::FullyDecoded);
    address.truncate(address.indexOf(QLatin1Char('&')) < 0 ? address.size()
                                                           : address.indexOf(QLatin1Char('&')));
    QString subject;
    bool hasSubject = false;
    if (url.hasQuery()) {
        for (const QString& header :
             url.query(QUrl::FullyEncoded).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const QString name =
                QUrl::fromPercentEncoding(header.section(QLatin1Char('='), 0, 0).toLatin1())
                    .trimmed()
                    .toLower();
            if (name == QLatin1String("subject")) {
                subject = header;
                hasSubject = true;
                break;
            }
        }
    }
    QUrl out;
    out.setScheme(url.scheme());
    out.setPath(address);
    if (hasSubject)
        out.setQuery(subject, QUrl::StrictMode);
    return out;
}

} // namespace velmora::gui
