#pragma once
// Reads the records that fill a library document (plug-ins with their installations, and their
// details) straight from parse events, without building a tree of each record first. The rules
// are those of the records' own fromJson: required keys, null read as absent, unknown members
// skipped, a key named twice refused.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class LibraryRecordReader final : public json::Events {
public:
    // The next object read goes into `target`; `outerDepth` counts the containers around it.
    void startPlugin(Plugin& target, std::size_t outerDepth);
    void startDetails(PluginDetails& target, std::size_t outerDepth);

    // The record has been closed.
    bool done() const { return started_ && frames_.empty(); }
    // The first fault of the record that was read, named by its member path; the record is then
    // not to be used.
    std::optional<std::string> takeError();

    void null() override;
    void boolean(bool v) override;
    void number(json::Number&& v) override;
    void string(std::string&& v) override;
    void startObject() override;
    void key(std::string_view k) override;
    void endObject() override;
    void startArray() override;
    void endArray() override;

private:
    enum class Kind { plugin, installation, details, installations, strings, skipObject, skipArray, record };
    struct Frame {
        Kind kind;
        void* target = nullptr;
        int field = -1; // the member being read; -1 for an unknown one
        std::uint32_t seen = 0, present = 0;
        std::vector<std::string> unknownKeys;
    };

    std::vector<Frame> frames_;
    std::size_t outerDepth_ = 0;
    bool started_ = false;
    Kind rootKind_ = Kind::plugin;
    void* root_ = nullptr;
    std::optional<std::string> error_;
    // The items of the open list of strings or installations, kept from list to list and moved
    // into the record when the list closes, so that each list is allocated once at its size.
    std::vector<std::string> stringsRead_;
    std::vector<Installation> installationsRead_;

    // The events of a nested member (a quote, a free offer, the images), kept until it closes
    // and then read straight into the record; anything unusual in them goes the tree's way, so
    // its reader decides. The slots are reused from record to record.
    struct Recorded {
        enum class Type : std::uint8_t {
            null,
            boolean,
            number,
            string,
            startObject,
            key,
            endObject,
            startArray,
            endArray
        };
        Type type = Type::null;
        bool flag = false; // the boolean's value; a number without fraction or exponent
        std::string text;
    };
    bool recording_ = false;
    std::vector<Recorded> recorded_;
    std::size_t recordedCount_ = 0;
    std::size_t recordOuterDepth_ = 0;
    std::vector<std::vector<std::size_t>> recordKeys_; // per open container: the slots of its keys
    std::size_t recordDepth_ = 0;

    void value(json::Value&& v);
    void open(bool object);
    void push(Kind kind, void* target = nullptr);
    bool isRecord(const Frame& f) const {
        return f.kind == Kind::plugin || f.kind == Kind::installation || f.kind == Kind::details;
    }
    std::string path(std::size_t frames) const;
    void fail(const std::string& message, std::size_t frames);
    void failed(const json::JsonError& e) { fail(e.what(), frames_.size()); }
    void assign(Frame& f, json::Value&& v);
    bool openMember(Frame& f, bool object);
    Recorded& record(Recorded::Type type);
    void recordOpen(Recorded::Type type);
    void recordClose(Recorded::Type type);
    void finishRecord();
    json::Value replayed() const;
    void closeRecord();
};

} // namespace qel
