#pragma once
// One purchase editor sheet kept open over a window for as long as its opener wants it: for one
// stored receipt or for a new one. A request for another receipt ends the open sheet first; the
// opener learns when the user closed it.

#include "Orrelin/PurchasesView/PurchaseEditorView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class PurchaseEditorSheet final : public QObject {
    Q_OBJECT
public:
    struct Request {
        std::optional<std::string> initialProduct;
        std::optional<Purchase> existing;
    };

    // `now` gives the date a new receipt starts with; unset, the system clock.
    PurchaseEditorSheet(Store& store, platform::SystemAppearance* appearance, std::function<Date()> now,
                        QObject* parent = nullptr);
    ~PurchaseEditorSheet() override;

    // Opens, keeps or ends the sheet; `closed` runs once when the user closes the opened one.
    void sync(const std::optional<Request>& wanted, QWidget* window, std::function<void()> closed);
    PurchaseEditorView* sheet() const { return sheet_; }

private:
    void end();

    Store& store_;
    platform::SystemAppearance* appearance_;
    std::function<Date()> now_;
    QPointer<PurchaseEditorView> sheet_;
    // The receipt the open sheet edits; empty for a new one.
    std::optional<Uuid> receipt_;
};

} // namespace qel
