#pragma once
// What the purchase views' tests share: a store over a library of plug-ins and receipts written
// before it opens, receipts on fixed days, the Swiss German locale in UTC, and the event loop.

#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

namespace qel::test {

// Noon UTC of the day, `day` days after 1 January 2026.
inline Date purchaseDay(int day) {
    return Date::fromSecondsSince1970(1767268800.0 + day * 86400.0);
}

inline Purchase receipt(const std::string& title, const char* amount, const char* currency,
                        std::vector<std::string> ids, int day = 0) {
    Purchase p(title, Money(*Decimal::parse(amount), "CHF"), purchaseDay(day), std::move(ids));
    p.money.currency = currency; // kept as a stored file may hold it
    return p;
}

class PurchasesTest : public StoreTest {
protected:
    PurchasesTest() { styleKitApplication(); }

    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        return open(readOnly);
    }

    static QLocale swiss() { return QLocale(QLocale::German, QLocale::Switzerland); }
    static QTimeZone utc() { return QTimeZone::utc(); }

    static void events() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const Purchase& p : store->document().library().purchases)
            out.push_back(p.title);
        return out;
    }
};

} // namespace qel::test
