#pragma once
// Receipt dates as the purchase views show and pick them: the abbreviated date without time in the
// user's locale, and the day picked in a date field.

#include "PluginCore/Support/Date.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace qel {

struct PurchaseDates {
    PurchaseDates() = delete;

    // "28. Dez. 2026" in Swiss German: the locale's long date with abbreviated months, no weekday.
    static QString abbreviated(const Date& date, const QLocale& locale = QLocale(),
                               const QTimeZone& zone = QTimeZone::systemTimeZone());
    static QDateTime localDateTime(const Date& date, const QTimeZone& zone = QTimeZone::systemTimeZone());
    // The same moment of the day on the picked day.
    static Date withDay(const Date& date, const QDate& day,
                        const QTimeZone& zone = QTimeZone::systemTimeZone());
};

} // namespace qel
