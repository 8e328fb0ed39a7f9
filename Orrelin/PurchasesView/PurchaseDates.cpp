#include "Orrelin/PurchasesView/PurchaseDates.h"

#include <cmath>

namespace qel {

QDateTime PurchaseDates::localDateTime(const Date& date, const QTimeZone& zone) {
    const auto milliseconds = static_cast<qint64>(std::llround(date.secondsSince1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(milliseconds, zone);
}

QString PurchaseDates::abbreviated(const Date& date, const QLocale& locale, const QTimeZone& zone) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.replace(QStringLiteral("dddd, "), QString()).replace(QStringLiteral("dddd"), QString());
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(localDateTime(date, zone), format.trimmed());
}

Date PurchaseDates::withDay(const Date& date, const QDate& day, const QTimeZone& zone) {
    const QDateTime before = localDateTime(date, zone);
    if (!day.isValid() || before.date() == day)
        return date;
    const QDateTime after(day, before.time(), zone);
    return Date::fromSecondsSince1970(static_cast<double>(after.toMSecsSinceEpoch()) / 1000.0);
}

} // namespace qel
