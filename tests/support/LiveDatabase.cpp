#include "LiveDatabase.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qel::livefixtures {

namespace fs = std::filesystem;

std::string sqlText(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

void runSQL(const fs::path& database, const std::string& sql) {
    const fs::path script = database.string() + ".sql";
    std::ofstream(script, std::ios::binary) << sql;
    const pid_t child = fork();
    if (child == 0) {
        FILE* in = std::freopen(script.c_str(), "r", stdin);
        if (!in)
            _exit(126);
        execlp("sqlite3", "sqlite3", "-bail", database.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    fs::remove(script);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("sqlite3 failed on " + database.string());
}

std::string schemaSQL() {
    return "CREATE TABLE plugin_modules (module_id INTEGER PRIMARY KEY, path TEXT, fingerprint TEXT, "
           "scanstate INTEGER);\n"
           "CREATE TABLE plugins (module_id INTEGER, name TEXT, vendor TEXT, dev_identifier TEXT, "
           "enabled INTEGER, scanstate INTEGER);\n"
           "CREATE TABLE plugin_domains (module_id INTEGER, id TEXT, relpath TEXT, enabled INTEGER);\n";
}

std::string pluginRowSQL(int moduleID, const std::string& name, const std::string& vendor,
                         const std::string& deviceID) {
    return "INSERT INTO plugins VALUES (" + std::to_string(moduleID) + ", " + name + ", " + vendor + ", " +
           deviceID + ", 1, 1);\n";
}

std::string rowSQL(int moduleID, const std::string& name, const std::string& vendor,
                   const std::string& deviceID, const std::string& modulePath, const std::string& fingerprint,
                   const std::string& domain, const std::string& relpath) {
    const std::string id = std::to_string(moduleID);
    return "INSERT INTO plugin_modules VALUES (" + id + ", " + modulePath + ", " + fingerprint + ", 1);\n" +
           "INSERT INTO plugin_domains VALUES (" + id + ", " + domain + ", " + relpath + ", 1);\n" +
           pluginRowSQL(moduleID, name, vendor, deviceID);
}

fs::path vstBundle(const fs::path& path, std::size_t size, long long mtime) {
    const std::string stem = path.stem().string();
    fs::create_directories(path / "Contents/MacOS");
    std::ofstream(path / "Contents/Info.plist", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>"
        << stem << "</string></dict></plist>\n";
    const fs::path binary = path / "Contents/MacOS" / stem;
    std::ofstream(binary, std::ios::binary) << std::string(size, 'x');
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, binary.c_str(), times, 0);
    return path;
}

std::string fingerprint(std::size_t size, long long mtime) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%zx:%llx", size, mtime);
    return buffer;
}

} // namespace qel::livefixtures
