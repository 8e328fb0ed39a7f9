#pragma once
// A local HTTPS server of hand-written pages (tests/support/web/page_server.py) under a throwaway
// certificate authority made with openssl for this run, and the web access that reaches it: its
// test names lead to 127.0.0.1, and the names given as "outside" resolve there too without being
// allowed to, as a hostile name would.

#include "LineChild.h"
#include "PluginCore/Support/URL.h"
#include "PluginCore/Web/WebAccess.h"
#include "TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

class LocalPageServer {
public:
    // The names the server answers to, all under "qel-test.example".
    static constexpr const char* shop = "shop.qel-test.example";
    static constexpr const char* wwwShop = "www.shop.qel-test.example";
    static constexpr const char* other = "other.qel-test.example";
    // Resolves to 127.0.0.1 like the others, but is not allowed to reach it.
    static constexpr const char* evil = "evil.qel-test.example";

    // Throws std::runtime_error when the server does not start. `alsoServed`: further names (real
    // hosts of the product, such as Apple's) whose connections, on any port, reach this server.
    explicit LocalPageServer(std::vector<std::string> alsoServed = {});
    ~LocalPageServer();

    int port() const { return port_; }
    const WebAccess& access() const { return access_; }
    // "https://<host>:<port><path>".
    std::string address(const std::string& path, const std::string& host = shop) const;
    URL url(const std::string& path, const std::string& host = shop) const;

    // A file served at https://<host>:<port>/<path>.
    void put(const std::string& host, const std::string& path, const std::string& content);
    // The number of requests for <host><path> so far.
    int hits(const std::string& host, const std::string& path);

    // Waits until the server holds the slow body "/slow/<name>" back; false when it never does.
    bool waitUntilStalled(const std::string& name);
    void release(const std::string& name);

private:
    TempDir folder_;
    std::unique_ptr<LineChild> server_;
    int port_ = 0;
    WebAccess access_;
};

} // namespace qel::test
