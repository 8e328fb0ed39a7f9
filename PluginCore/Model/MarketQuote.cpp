#include "PluginCore/Model/MarketQuote.h"

#include "PluginCore/Support/Hash.h"

namespace qel {

MarketQuote::MarketQuote(Money money_, std::string source_, std::string productName_, Date checkedAt_)
    : money(std::move(money_)), source(std::move(source_)), checkedAt(checkedAt_),
      productName(std::move(productName_)) {}

json::Value MarketQuote::toJson() const {
    json::Value v = json::Value::object();
    v.set("money", money.toJson());
    v.set("source", source);
    v.set("checkedAt", json::Value(checkedAt.secondsSinceReference));
    v.set("productName", productName);
    return v;
}

void MarketQuote::writeJson(json::Writer& w) const {
    w.startObject();
    w.member("checkedAt", checkedAt.secondsSinceReference);
    w.key("money");
    money.writeJson(w);
    w.member("productName", productName);
    w.member("source", source);
    w.endObject();
}

MarketQuote MarketQuote::fromJson(const json::Value& value) {
    auto money = json::withKey("money", [&] { return Money::fromJson(value.at("money")); });
    auto source = json::requiredString(value, "source");
    auto checkedAt = Date{json::requiredDouble(value, "checkedAt")};
    auto productName = json::requiredString(value, "productName");
    return MarketQuote(std::move(money), std::move(source), std::move(productName), checkedAt);
}

json::Value FreeOffer::toJson() const {
    json::Value v = json::Value::object();
    v.set("source", source);
    v.set("checkedAt", json::Value(checkedAt.secondsSinceReference));
    return v;
}

void FreeOffer::writeJson(json::Writer& w) const {
    w.startObject();
    w.member("checkedAt", checkedAt.secondsSinceReference);
    w.member("source", source);
    w.endObject();
}

FreeOffer FreeOffer::fromJson(const json::Value& value) {
    auto source = json::requiredString(value, "source");
    return FreeOffer{std::move(source), Date{json::requiredDouble(value, "checkedAt")}};
}

} // namespace qel

std::size_t std::hash<qel::MarketQuote>::operator()(const qel::MarketQuote& q) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, q.money);
    qel::hashField(seed, q.source);
    qel::hashField(seed, q.checkedAt.secondsSinceReference);
    qel::hashField(seed, q.productName);
    return seed;
}

std::size_t std::hash<qel::FreeOffer>::operator()(const qel::FreeOffer& o) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, o.source);
    qel::hashField(seed, o.checkedAt.secondsSinceReference);
    return seed;
}
