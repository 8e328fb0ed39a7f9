#pragma once
// Live's plug-in database and VST bundles as test fixtures; the database is made with the sqlite3
// command-line program, as a user would inspect it.

#include <filesystem>
#include <string>

namespace qel::livefixtures {

// Runs the SQL with the sqlite3 program against the database file; throws on failure.
void runSQL(const std::filesystem::path& database, const std::string& sql);

// The three tables of Live's database, empty.
std::string schemaSQL();

// One row for plugins, plugin_modules and plugin_domains; values are SQL literals.
std::string rowSQL(int moduleID, const std::string& name, const std::string& vendor,
                   const std::string& deviceID, const std::string& modulePath, const std::string& fingerprint,
                   const std::string& domain = "'local'", const std::string& relpath = "''");
// A plug-in row only (another plug-in in a module that already has its row).
std::string pluginRowSQL(int moduleID, const std::string& name, const std::string& vendor,
                         const std::string& deviceID);

// A VST bundle whose executable "<stem>" has `size` bytes and was modified at `mtime` (seconds).
std::filesystem::path vstBundle(const std::filesystem::path& path, std::size_t size = 1000,
                                long long mtime = 1700000000);
// "size:mtime" in lower-case hexadecimal.
std::string fingerprint(std::size_t size = 1000, long long mtime = 1700000000);

std::string sqlText(const std::string& text);

} // namespace qel::livefixtures
