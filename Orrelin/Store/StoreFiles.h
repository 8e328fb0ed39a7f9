#pragma once
// The store's own side files beside the library: written whole and atomically, then 0600.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace qel::storefiles {

// Throws files::FileError; the old file then stays as it was.
void write(const std::filesystem::path& path, std::string_view bytes);

// The German description of a failed write of the file.
std::string saveFailure(const std::filesystem::path& path, const std::exception& error);

} // namespace qel::storefiles
