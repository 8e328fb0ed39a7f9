#pragma once
// One purchase receipt the user records: what was bought, what it cost, when, and which library
// products it covers.

#include "PluginCore/Model/Money.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Uuid.h"

#include <string>
#include <vector>

namespace qel {

// Identified by its id alone; lists of purchases are keyed by it, so there is no value equality.
struct Purchase {
    Uuid id;
    std::string title;
    Money money;
    Date date;
    std::vector<std::string> productIDs;

    // A new receipt with a new random id. The product ids are kept once each; their order is
    // not kept.
    Purchase(std::string title, Money money, Date date, std::vector<std::string> productIDs);

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    // Keeps the stored product ids exactly, duplicates included.
    static Purchase fromJson(const json::Value& value);

private:
    Purchase() = default;
};

} // namespace qel
