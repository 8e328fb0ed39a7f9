#pragma once
// The platform's standard file errors (Cocoa error domain) for callers that only tell a corrupt
// input from an oversized one; the calling view supplies its own wording where it has one.

#include <stdexcept>
#include <string>

namespace qel {

class CocoaFileError : public std::runtime_error {
public:
    // The Cocoa error codes, kept so that callers can compare them as the platform does.
    enum class Code : int {
        fileReadNoPermission = 257,
        fileReadCorruptFile = 259,
        fileReadNoSuchFile = 260,
        fileReadTooLarge = 263,
        fileWriteUnknown = 512,
    };

    explicit CocoaFileError(Code code) : std::runtime_error(defaultText(code)), code_(code) {}
    Code code() const { return code_; }
    bool operator==(const CocoaFileError& other) const { return code_ == other.code_; }

    // The platform's default German description.
    static std::string defaultText(Code code) {
        switch (code) {
        case Code::fileReadNoPermission:
            return "Die Datei konnte nicht geöffnet werden, da du nicht die Berechtigung hast, sie "
                   "anzuzeigen.";
        case Code::fileReadNoSuchFile:
            return "Die Datei konnte nicht geöffnet werden, da sie nicht existiert.";
        case Code::fileReadCorruptFile:
            return "Die Datei konnte nicht geöffnet werden, da sie nicht das richtige Format hat.";
        case Code::fileReadTooLarge:
            return "Die Datei konnte nicht geöffnet werden, da sie zu gross ist.";
        case Code::fileWriteUnknown:
            return "Die Datei konnte nicht gesichert werden.";
        }
        return {};
    }

private:
    Code code_;
};

} // namespace qel
