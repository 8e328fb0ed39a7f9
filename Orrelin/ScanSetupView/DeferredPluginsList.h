#pragma once
// The sheet of plug-ins whose interface capture was put off: one row per deferred plug-in as the
// store keeps them, and the button that closes the sheet and catches up on them.

#include "PluginCore/Scanning/DeferredPlugin.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <vector>

namespace qel {

class Store;

class DeferredPluginsList {
public:
    struct Row {
        QString id;
        QString title;  // name · maker, as they are
        QString reason; // looked up in the string table
        QString attempted;
        bool operator==(const Row&) const = default;
    };

    DeferredPluginsList(Store& store, std::function<void()> dismiss, std::function<void()> retry,
                        QLocale locale = QLocale::system(), QTimeZone zone = QTimeZone::systemTimeZone());

    static QString title();
    static QString explanation();
    static QString emptyText();
    static QString closeTitle();
    static QString retryTitle();

    std::vector<Row> rows() const;
    bool showsEmptyText() const;
    bool canRetry() const;

    void close() const;
    // Closes the sheet first, then runs the presenter's action.
    void retry() const;

    // The date in the abbreviated date style and the short time style of the locale.
    static QString attemptText(const Date& date, const QLocale& locale, const QTimeZone& zone);

    static constexpr int width = 800;
    static constexpr int height = 580;
    static constexpr int padding = 24;
    static constexpr int spacing = 16;

private:
    Store& store_;
    std::function<void()> dismiss_;
    std::function<void()> retry_;
    QLocale locale_;
    QTimeZone zone_;
};

} // namespace qel
