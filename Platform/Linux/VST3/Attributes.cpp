#include "Platform/Linux/VST3/Attributes.h"

#include <algorithm>

namespace qel::vst3 {

tresult Attributes::queryInterface(const TUID iid, void** object) {
    if (!object)
        return kInvalidArgument;
    if (iid::FUnknown.matches(iid) || iid::IAttributeList.matches(iid)) {
        *object = static_cast<IAttributeList*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 Attributes::addRef() {
    return uint32(++refCount_);
}

uint32 Attributes::release() {
    std::int32_t count = --refCount_;
    if (count == 0)
        delete this;
    return uint32(count);
}

tresult Attributes::setInt(AttrID id, int64 value) {
    if (!id)
        return kInvalidArgument;
    ints_[id] = value;
    return kResultOk;
}

tresult Attributes::getInt(AttrID id, int64& value) {
    auto found = id ? ints_.find(id) : ints_.end();
    if (found == ints_.end())
        return kResultFalse;
    value = found->second;
    return kResultOk;
}

tresult Attributes::setFloat(AttrID id, double value) {
    if (!id)
        return kInvalidArgument;
    floats_[id] = value;
    return kResultOk;
}

tresult Attributes::getFloat(AttrID id, double& value) {
    auto found = id ? floats_.find(id) : floats_.end();
    if (found == floats_.end())
        return kResultFalse;
    value = found->second;
    return kResultOk;
}

tresult Attributes::setString(AttrID id, const TChar* string) {
    if (!id || !string)
        return kInvalidArgument;
    std::size_t length = 0;
    while (length < longestString && string[length] != 0)
        ++length;
    std::u16string stored(string, length);
    stored.push_back(0);
    strings_[id] = std::move(stored);
    return kResultOk;
}

tresult Attributes::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
    if (sizeInBytes < 2 || !string || !id)
        return kResultFalse;
    auto found = strings_.find(id);
    if (found == strings_.end())
        return kResultFalse;
    std::size_t stored = found->second.size() - 1;
    std::size_t n = std::min<std::size_t>(stored, sizeInBytes / 2 - 1);
    std::copy_n(found->second.data(), n, string);
    string[n] = 0;
    return kResultOk;
}

tresult Attributes::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
    if (!id || sizeInBytes > largestBinary || (!data && sizeInBytes > 0))
        return kInvalidArgument;
    auto* bytes = static_cast<const unsigned char*>(data);
    binaries_[id] =
        sizeInBytes ? std::vector<unsigned char>(bytes, bytes + sizeInBytes) : std::vector<unsigned char>{};
    return kResultOk;
}

tresult Attributes::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
    auto found = id ? binaries_.find(id) : binaries_.end();
    if (found == binaries_.end())
        return kResultFalse;
    data = found->second.data();
    sizeInBytes = uint32(found->second.size());
    return kResultOk;
}

Message::Message() : attributes_(new Attributes) {}

Message::~Message() {
    attributes_->release();
}

tresult Message::queryInterface(const TUID iid, void** object) {
    if (!object)
        return kInvalidArgument;
    if (iid::FUnknown.matches(iid) || iid::IMessage.matches(iid)) {
        *object = static_cast<IMessage*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 Message::addRef() {
    return uint32(++refCount_);
}

uint32 Message::release() {
    std::int32_t count = --refCount_;
    if (count == 0)
        delete this;
    return uint32(count);
}

} // namespace qel::vst3
