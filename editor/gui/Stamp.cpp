#include "Stamp.h"

#include "GameText.h"

namespace velmora::gui {
namespace {

// The locale's long time format without its time-zone fields ("t", "tt", ...), which the stamp
// does not carry; quoted text is kept as it is.
QString timeFormatWithoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

QString longStamp(const QLocale& locale, const QDateTime& moment) {
    const QString date = locale.toString(moment.date(), QLocale::LongFormat);
    const QString time = locale.toString(
        moment.time(), timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    const QString stamp = date + u' ' + time;
    // A locale whose names Windows-1250 cannot hold gets a stamp of digits instead of "?"s.
    if (!encodable(stamp))
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return stamp;
}

} // namespace velmora::gui
