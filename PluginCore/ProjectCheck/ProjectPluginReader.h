#pragma once
// Which files the project check reads: project files of the DAWs and exported plug-in lists.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qel {

struct ProjectPluginReader {
    // A project or plug-in list that cannot be read; `what()` is the German text shown.
    class ReadError : public std::runtime_error {
    public:
        enum class Kind { unsupported, invalid, tooLarge };
        static ReadError unsupported(std::string text);
        static ReadError invalid(std::string format);
        static ReadError tooLarge();
        Kind kind() const { return kind_; }
        // The text of `unsupported`, the format of `invalid`.
        const std::string& value() const { return value_; }
        bool operator==(const ReadError& other) const {
            return kind_ == other.kind_ && value_ == other.value_;
        }

    private:
        ReadError(Kind kind, std::string value, const std::string& message)
            : std::runtime_error(message), kind_(kind), value_(std::move(value)) {}
        Kind kind_;
        std::string value_;
    };

    // For a local file: true when its extension, in lower case, is one the project check reads.
    // The file itself is not opened.
    static bool acceptsDrop(const std::filesystem::path& file);
};

} // namespace qel
