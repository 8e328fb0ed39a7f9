/*
 * Handles the folder through which the application and its helper process exchange small files: it
 * creates and removes the folder, and writes and reads the files in it. Writers hand whole JSON
 * texts to an atomic write. Readers of helper results all go through readResult, which turns a
 * file error into an empty optional, and the JSON readers treat malformed text the same way, so
 * callers see one kind of absence. Only readRequest lets file and parse errors through to its
 * caller.
 */
#include "PluginCore/Capture/CaptureWorkFolder.h"

#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Uuid.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace qel {

namespace fs = std::filesystem;

fs::path CaptureWorkFolder::create(const fs::path& temporary) {
    const fs::path folder = temporary / (std::string(namePrefix) + Uuid::random().string());
    // mkdir itself refuses an existing name, so nothing planted there in advance is taken over.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        // errno is copied first because building the message allocates memory and may overwrite
        // it.
        const int error = errno;
        throw files::FileError(files::FileError::Reason::io, folder.string() + ": " + std::strerror(error));
    }
    return folder;
}

void CaptureWorkFolder::remove(const fs::path& folder) noexcept {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void CaptureWorkFolder::writeRequest(const fs::path& folder, const AUCaptureRequest& request) {
    files::writeAtomically(folder / requestFile, json::write(request.toJson(), json::Style::compact));
}

std::optional<std::string> CaptureWorkFolder::readResult(const fs::path& file, std::size_t limit) {
    try {
        // The limit is inclusive in bytes and differs by caller: 3,999 for categories, 31,999 for
        // the error text, 5,000,000 for the picture. Only FileError becomes "no result"; other
        // exceptions, such as a failed allocation, still reach the caller.
        return files::readBounded(file,
                                  {.maxBytes = limit, .refuseSymbolicLinks = true, .regularFilesOnly = true});
    } catch (const files::FileError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::string>> CaptureWorkFolder::readCategories(const fs::path& folder) {
    const auto text = readResult(folder / categoriesFile, categoriesLimit);
    if (!text)
        return std::nullopt;
    try {
        const json::Value value = json::parse(*text);
        if (!value.isArray())
            return std::nullopt;
        std::vector<std::string> kept;
        for (const json::Value& entry : value.asArray()) {
            // A single entry that is no string rejects the whole list, while a string that names
            // no category is merely skipped. An empty array, or one with unknown names alone,
            // therefore gives an empty list rather than none.
            if (!entry.isString())
                return std::nullopt;
            if (pluginCategoryFromRaw(entry.asString()))
                kept.push_back(entry.asString());
        }
        return kept;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> CaptureWorkFolder::readErrorText(const fs::path& folder) {
    const auto text = readResult(folder / errorFile, errorLimit);
    if (!text)
        return std::nullopt;
    try {
        // A parse error and a JSON value that is no string both end at the final return, so the
        // caller gets either the text or nothing.
        const json::Value value = json::parse(*text);
        if (value.isString())
            return value.asString();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<std::string> CaptureWorkFolder::readPicture(const fs::path& folder) {
    return readResult(folder / pictureFile, pictureLimit);
}

AUCaptureRequest CaptureWorkFolder::readRequest(const fs::path& folder) {
    // The request may be at most 1 << 20 = 1,048,576 bytes.
    const std::string text = files::readBounded(folder / requestFile, {.maxBytes = 1 << 20});
    return AUCaptureRequest::fromJson(json::parse(text));
}

void CaptureWorkFolder::writeErrorText(const fs::path& folder, const std::string& text) {
    files::writeAtomically(folder / errorFile, json::write(json::Value(text), json::Style::compact));
}

void CaptureWorkFolder::writeCategories(const fs::path& folder, const std::vector<std::string>& categories) {
    try {
        files::writeAtomically(folder / categoriesFile,
                               json::write(json::stringArrayValue(categories), json::Style::compact));
    } catch (const std::exception&) {
        // The categories are a bonus of the capture; it goes on without them.
    }
}

} // namespace qel
