// The user's purchase receipts in the library, one id per receipt.

#include "Orrelin/Store/Store.h"

#include <algorithm>

namespace qel {

bool Store::addPurchase(const Purchase& purchase) {
    Library previous = document_->library();
    Library changed = document_->library();
    auto& purchases = changed.purchases;
    auto same = std::find_if(purchases.begin(), purchases.end(),
                             [&](const Purchase& stored) { return stored.id == purchase.id; });
    if (same != purchases.end())
        *same = purchase;
    else
        purchases.push_back(purchase);
    return document_->commit(std::move(changed), std::move(previous));
}

void Store::deletePurchase(const Uuid& id) {
    Library previous = document_->library();
    Library changed = document_->library();
    std::erase_if(changed.purchases, [&](const Purchase& stored) { return stored.id == id; });
    document_->commit(std::move(changed), std::move(previous));
}

} // namespace qel
