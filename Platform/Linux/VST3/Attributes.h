#pragma once
// The message and attribute list a host hands to plug-ins that ask for them (createInstance), so a
// processor and its controller can talk. Plain reference counts: everything runs on one thread.

#include "Platform/VST3Interfaces.h"

#include <map>
#include <string>
#include <vector>

namespace qel::vst3 {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class Attributes final : public IAttributeList {
public:
    static constexpr std::size_t longestString = 65535;   // UTF-16 units
    static constexpr std::size_t largestBinary = 5000000; // bytes

    tresult queryInterface(const TUID iid, void** object) override;
    uint32 addRef() override;
    uint32 release() override;

    tresult setInt(AttrID id, int64 value) override;
    tresult getInt(AttrID id, int64& value) override;
    tresult setFloat(AttrID id, double value) override;
    tresult getFloat(AttrID id, double& value) override;
    tresult setString(AttrID id, const TChar* string) override;
    tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    ~Attributes() = default;

    std::map<std::string, int64> ints_;
    std::map<std::string, double> floats_;
    std::map<std::string, std::u16string> strings_; // each with its terminating zero unit
    std::map<std::string, std::vector<unsigned char>> binaries_;
    std::int32_t refCount_ = 1;
};

class Message final : public IMessage {
public:
    Message();

    tresult queryInterface(const TUID iid, void** object) override;
    uint32 addRef() override;
    uint32 release() override;

    FIDString getMessageID() override { return messageID_.c_str(); }
    void setMessageID(FIDString id) override { messageID_ = id ? id : ""; }
    IAttributeList* getAttributes() override { return attributes_; }

private:
    ~Message();

    std::string messageID_;
    Attributes* attributes_;
    std::int32_t refCount_ = 1;
};

#pragma GCC diagnostic pop

} // namespace qel::vst3
