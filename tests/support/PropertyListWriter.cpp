#include "support/PropertyListWriter.h"

#include <cmath>
#include <memory>
#include <plist/plist.h>
#include <stdexcept>

namespace qel::test {

namespace {

plist_t node(const plist::Value& value) {
    using Type = plist::Value::Type;
    switch (value.type()) {
    case Type::boolean:
        return plist_new_bool(*value.boolean() ? 1 : 0);
    case Type::integer:
        return plist_new_uint(static_cast<std::uint64_t>(*value.integer()));
    case Type::real:
        return plist_new_real(*value.real());
    case Type::string:
        return plist_new_string(value.string()->c_str());
    case Type::data:
        return plist_new_data(value.data()->bytes.data(), value.data()->bytes.size());
    case Type::date: {
        double s = value.date()->secondsSinceReference;
        double whole = std::floor(s);
        return plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>((s - whole) * 1e6));
    }
    case Type::array: {
        plist_t a = plist_new_array();
        for (const auto& item : *value.array())
            plist_array_append_item(a, node(item));
        return a;
    }
    case Type::dictionary: {
        plist_t d = plist_new_dict();
        for (const auto& [key, item] : *value.dictionary())
            plist_dict_set_item(d, key.c_str(), node(item));
        return d;
    }
    }
    throw std::logic_error("unknown property-list value");
}

} // namespace

std::string plistBytes(const plist::Value& value, PlistForm form) {
    std::unique_ptr<void, void (*)(plist_t)> root(node(value), plist_free);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    if (form == PlistForm::xml) {
        plist_to_xml(root.get(), &bytes, &length);
    } else {
        plist_to_bin(root.get(), &bytes, &length);
    }
    if (!bytes)
        throw std::runtime_error("libplist wrote nothing");
    std::string out(bytes, length);
    if (form == PlistForm::xml) {
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin_free(bytes);
    }
    return out;
}

} // namespace qel::test
