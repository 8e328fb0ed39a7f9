#include "Orrelin/PurchasesView/PurchaseEditorSheet.h"

#include <QDateTime>

namespace qel {

PurchaseEditorSheet::PurchaseEditorSheet(Store& store, platform::SystemAppearance* appearance,
                                         std::function<Date()> now, QObject* parent)
    : QObject(parent), store_(store), appearance_(appearance), now_(std::move(now)) {}

PurchaseEditorSheet::~PurchaseEditorSheet() {
    delete sheet_.data();
}

void PurchaseEditorSheet::end() {
    PurchaseEditorView* old = sheet_;
    sheet_ = nullptr;
    old->disconnect(this);
    old->reject();
    old->deleteLater();
}

void PurchaseEditorSheet::sync(const std::optional<Request>& wanted, QWidget* window,
                               std::function<void()> closed) {
    const std::optional<Uuid> receipt =
        wanted && wanted->existing ? std::optional<Uuid>(wanted->existing->id) : std::nullopt;
    if (sheet_ && (!wanted || receipt != receipt_))
        end();
    if (!wanted || sheet_)
        return;
    const Date now =
        now_ ? now_()
             : Date::fromSecondsSince1970(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    auto* sheet =
        new PurchaseEditorView(store_, wanted->initialProduct, wanted->existing, now, appearance_, window);
    sheet->setWindowModality(Qt::WindowModal);
    sheet_ = sheet;
    receipt_ = receipt;
    connect(sheet, &QDialog::finished, this, [this, sheet, closed = std::move(closed)] {
        if (sheet_ != sheet)
            return;
        sheet_ = nullptr;
        sheet->deleteLater();
        if (closed)
            closed();
    });
    sheet->open();
}

} // namespace qel
