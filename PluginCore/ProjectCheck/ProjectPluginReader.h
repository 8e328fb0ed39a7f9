#pragma once
// The one entry point from a chosen or dropped file to the plug-ins it uses: which files the project
// check takes, which reader reads them, and the errors every reader reports.

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProjectPluginReader {
    ProjectPluginReader() = delete;

    // A project or plug-in list that cannot be read; `what()` is the German text shown.
    class ReadError : public std::runtime_error {
    public:
        enum class Kind { unsupported, invalid, tooLarge };
        // The lower-cased extension; the text points to what can be read instead.
        static ReadError unsupported(std::string extension);
        // A short name of what was unreadable ("REAPER", "diese Datei", ...).
        static ReadError invalid(std::string name);
        static ReadError tooLarge();
        Kind kind() const { return kind_; }
        // The extension of `unsupported`, the name of `invalid`.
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

    // The extensions `read` opens, in this order.
    static const std::vector<std::string>& extensions();
    static constexpr std::size_t listLimit = 4'000'000;
    static constexpr std::size_t reaperLimit = 100'663'296;
    static constexpr std::size_t steinbergLimit = 134'217'728;
    static constexpr std::string_view listHeader = "# Vellumo Plugin-Liste v1";

    // Picks the reader by the lower-cased extension and names the project after the file. Blocks;
    // throws ReadError, the errors of the reader it calls, or the file system's error.
    static ProjectPluginInventory::Project read(const std::filesystem::path& file);

    // For a local file: true when its lower-cased extension is a Pro Tools session, one of
    // `extensions` or a project of a DAW without reader. The file itself is not opened.
    static bool acceptsDrop(const std::filesystem::path& file);
    static bool isProToolsSession(const std::filesystem::path& file);
    static bool isLogicProject(const std::filesystem::path& file);
    // The text after the last dot of the file name, lower-cased; empty without one.
    static std::string extension(const std::filesystem::path& file);

    // A plug-in list in the system's own line format (its first line checked by the caller).
    static ProjectPluginInventory::Project manifest(std::string_view text, const std::string& title);
    // Pasted names, one per line, all of one format; never fails.
    static ProjectPluginInventory::Project pasted(const std::vector<std::string>& lines,
                                                  const std::string& title, const std::string& source,
                                                  ProjectPluginInventory::Format format);
};

} // namespace qel
