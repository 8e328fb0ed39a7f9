#include "PluginCore/ProjectCheck/AbletonSetInventory.h"

#include "PluginCore/Support/Text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <expat.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace qel {

using ASI = AbletonSetInventory;

ASI::ReadError::ReadError(Kind kind)
    : std::runtime_error(kind == Kind::tooLarge
                             ? "Das Live-Set überschreitet die Grösse für den lokalen Projektcheck."
                             : "Die Datei konnte nicht als gespeichertes Ableton-Live-Set gelesen werden."),
      kind_(kind) {}

namespace {

constexpr std::size_t chunkSize = 131'072;

std::optional<std::int64_t> decimal(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The state of one parse; receives expat's element events.
class DeviceReader {
public:
    DeviceReader() : parser_(XML_ParserCreate(nullptr), XML_ParserFree) {
        XML_SetUserData(parser_.get(), this);
        XML_SetElementHandler(parser_.get(), &DeviceReader::start, &DeviceReader::end);
        // Never resolve anything outside the document; internal entities stay under expat's
        // amplification guard.
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
        // Sets declare no entities; a document that does is refused before any expansion.
        XML_SetEntityDeclHandler(parser_.get(), &DeviceReader::entity);
    }

    void feed(const char* data, std::size_t size, bool last) {
        if (failed_)
            return;
        if (XML_Parse(parser_.get(), data, static_cast<int>(size), last ? 1 : 0) != XML_STATUS_OK)
            failed_ = true;
    }

    ASI::SetContents finish() {
        if (failed_ || !liveSet_)
            throw ASI::ReadError(ASI::ReadError::Kind::invalid);
        return ASI::SetContents{std::move(references_), unreadable_, std::move(occurrences_)};
    }

private:
    static void start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<DeviceReader*>(self)->started(name, attributes);
    }
    static void end(void* self, const XML_Char*) { static_cast<DeviceReader*>(self)->ended(); }
    static void entity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                       const XML_Char*, const XML_Char*, const XML_Char*) {
        auto* reader = static_cast<DeviceReader*>(self);
        reader->failed_ = true;
        XML_StopParser(reader->parser_.get(), XML_FALSE);
    }

    void started(std::string_view element, const XML_Char** attributes) {
        const std::string parent = stack_.empty() ? std::string() : stack_.back();
        if (stack_.size() >= ASI::maxDepth) {
            failed_ = true;
            XML_StopParser(parser_.get(), XML_FALSE);
            return;
        }
        stack_.emplace_back(element);
        if (stack_.size() == 2 && stack_[0] == "Ableton" && stack_[1] == "LiveSet")
            liveSet_ = true;
        if (!liveSet_) {
            counted_.push_back(false);
            return;
        }
        if (parent == "PluginDesc" && devices_ > 0) {
            depth_ = stack_.size();
            format_ = element == "AuPluginInfo"     ? std::optional(PluginFormat::au)
                      : element == "VstPluginInfo"  ? std::optional(PluginFormat::vst)
                      : element == "Vst3PluginInfo" ? std::optional(PluginFormat::vst3)
                                                    : std::nullopt;
            name_.reset();
            for (auto& w : uid_)
                w.reset();
        }
        if (depth_ && format_ && attributes[0]) {
            const char* value = nullptr;
            for (auto a = attributes; *a; a += 2)
                if (std::string_view(a[0]) == "Value") {
                    value = a[1];
                    break;
                }
            if (value) {
                const std::string_view v(value);
                if (stack_.size() == *depth_ + 1 &&
                    (element == "Name" || element == "PlugName" || element == "PluginName")) {
                    if (!name_ && !v.empty() && text::graphemeCount(v) <= 180)
                        name_ = std::string(v);
                } else if (stack_.size() == *depth_ + 2 && parent == "Uid" &&
                           element.starts_with("Fields.")) {
                    const auto index = decimal(element.substr(7));
                    const auto word = decimal(v);
                    if (index && *index >= 0 && *index <= 3 && word && *word >= -2147483648LL &&
                        *word <= 4294967295LL)
                        uid_[static_cast<std::size_t>(*index)] =
                            static_cast<std::uint32_t>(static_cast<std::uint64_t>(*word) & 0xFFFFFFFFu);
                }
            }
        }
        const bool device = element == "PluginDevice";
        counted_.push_back(device);
        if (device)
            ++devices_;
    }

    void ended() {
        if (depth_ && *depth_ == stack_.size()) {
            depth_.reset();
            if (name_ && format_) {
                ASI::Reference reference{*name_, *format_, std::nullopt};
                if (*format_ == PluginFormat::vst3 && uid_[0] && uid_[1] && uid_[2] && uid_[3]) {
                    char id[33];
                    std::snprintf(id, sizeof id, "%08X%08X%08X%08X", *uid_[0], *uid_[1], *uid_[2], *uid_[3]);
                    reference.classID = std::string(id);
                }
                auto& count = occurrences_[reference];
                if (count <= 0)
                    references_.push_back(reference);
                ++count;
            } else {
                ++unreadable_;
            }
        }
        if (!stack_.empty()) {
            if (counted_.size() == stack_.size()) {
                if (counted_.back())
                    --devices_;
                counted_.pop_back();
            }
            stack_.pop_back();
        }
    }

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser_;
    std::vector<std::string> stack_;
    // The open "PluginDevice" elements around the current position.
    std::size_t devices_ = 0;
    // Per element of the stack past the Live set's root: whether it counted as a device.
    std::vector<bool> counted_;
    std::optional<std::size_t> depth_;
    std::optional<PluginFormat> format_;
    std::optional<std::string> name_;
    std::optional<std::uint32_t> uid_[4];
    bool liveSet_ = false;
    bool failed_ = false;
    std::vector<ASI::Reference> references_;
    int unreadable_ = 0;
    std::map<ASI::Reference, int> occurrences_;
};

void fileError(const std::filesystem::path& file, const char* what, int error) {
    throw std::filesystem::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

} // namespace

ASI::SetContents ASI::parseXML(std::string_view xml) {
    if (xml.size() > maxBytes)
        throw ReadError(ReadError::Kind::tooLarge);
    DeviceReader reader;
    // expat takes an int length; feed in chunks.
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(chunkSize, xml.size() - at);
        reader.feed(xml.data() + at, n, at + n == xml.size());
        at += n;
    } while (at < xml.size());
    return reader.finish();
}

ASI::SetContents ASI::read(const std::filesystem::path& file) {
    const auto status = std::filesystem::status(file);
    if (!std::filesystem::exists(status))
        fileError(file, "Die Datei existiert nicht.", ENOENT);
    if (!std::filesystem::is_regular_file(status))
        throw ReadError(ReadError::Kind::invalid);
    if (std::filesystem::file_size(file) > maxBytes)
        throw ReadError(ReadError::Kind::tooLarge);

    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fileError(file, "Die Datei kann nicht geöffnet werden.", errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    z_stream stream{};
    // 16 + window bits: gzip framing only, as the system's gzip -d reads it.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw ReadError(ReadError::Kind::invalid);
    struct Ender {
        z_stream* s;
        ~Ender() { inflateEnd(s); }
    } ender{&stream};

    DeviceReader reader;
    std::vector<unsigned char> in(chunkSize), out(chunkSize);
    std::size_t readBytes = 0, produced = 0;
    bool streamEnded = false, sawInput = false;
    while (true) {
        const auto n = ::read(fd, in.data(), in.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fileError(file, "Die Datei kann nicht gelesen werden.", errno);
        if (n == 0)
            break;
        readBytes += static_cast<std::size_t>(n);
        if (readBytes > maxBytes)
            throw ReadError(ReadError::Kind::tooLarge);
        sawInput = true;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
        while (stream.avail_in > 0) {
            if (streamEnded) {
                // Another gzip member follows, as gzip -d reads concatenated files; anything else
                // after the end is refused, as gzip's trailing-garbage warning ends non-zero.
                if (inflateReset(&stream) != Z_OK)
                    throw ReadError(ReadError::Kind::invalid);
                streamEnded = false;
            }
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                throw ReadError(ReadError::Kind::invalid);
            const std::size_t got = out.size() - stream.avail_out;
            if (produced + got > maxBytes)
                throw ReadError(ReadError::Kind::tooLarge);
            produced += got;
            if (got > 0)
                reader.feed(reinterpret_cast<const char*>(out.data()), got, false);
            if (result == Z_STREAM_END)
                streamEnded = true;
            else if (result == Z_BUF_ERROR && got == 0)
                break;
        }
    }
    if (!sawInput || !streamEnded)
        throw ReadError(ReadError::Kind::invalid);
    reader.feed(nullptr, 0, true);
    return reader.finish();
}

std::vector<ASI::Entry> ASI::compare(const std::vector<Reference>& references,
                                     const std::vector<Plugin>& plugins) {
    std::vector<const Plugin*> candidates;
    for (const auto& plugin : plugins)
        if (!plugin.isShell())
            candidates.push_back(&plugin);
    std::vector<Entry> entries;
    for (const auto& r : references) {
        const auto key = Plugin::normalized(r.name);
        std::vector<const Plugin*> nameMatches, idMatches;
        for (const auto* plugin : candidates) {
            bool fits = false, byName = false, byID = false;
            for (const auto& installation : plugin->installations) {
                if (installation.format() != r.format)
                    continue;
                fits = true;
                if (installation.componentName && Plugin::normalized(*installation.componentName) == key)
                    byName = true;
                if (r.classID && installation.processorCID &&
                    text::uppercased(*installation.processorCID) == *r.classID)
                    byID = true;
            }
            if (fits && Plugin::normalized(plugin->name) == key)
                byName = true;
            if (byName)
                nameMatches.push_back(plugin);
            if (byID)
                idMatches.push_back(plugin);
        }
        Availability availability = Availability::unmatched;
        if (r.classID && idMatches.size() == 1)
            availability = Availability::identity;
        else if (r.classID && idMatches.size() > 1)
            availability = Availability::ambiguous;
        else if (nameMatches.size() > 1)
            availability = Availability::ambiguous;
        else if (nameMatches.size() == 1) {
            availability = Availability::nameOnly;
            if (r.classID) {
                bool withoutID = false;
                for (const auto& installation : nameMatches.front()->installations)
                    if (installation.format() == r.format && !installation.processorCID)
                        withoutID = true;
                if (!withoutID)
                    availability = Availability::unmatched;
            }
        }
        entries.push_back(Entry{r, availability});
    }
    return entries;
}

} // namespace qel
