// The "Data" stamp that Save writes: the date in the locale's long date format, one blank, and
// the time in the locale's long time format without its time-zone part (hours, minutes and
// seconds with the locale's separator, and its AM/PM text where the locale uses one). A locale
// whose words Windows-1250 cannot hold gives "yyyy-MM-dd HH:mm:ss" instead.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora::gui {

QString longStamp(const QLocale& locale, const QDateTime& moment);

} // namespace velmora::gui
