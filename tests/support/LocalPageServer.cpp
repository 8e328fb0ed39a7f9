#include "LocalPageServer.h"

#include "ChildProcess.h"
#include "PluginCore/Web/ProductPage.h"

#include <stdexcept>

namespace qel::test {

namespace {

void run(const std::vector<std::string>& arguments) {
    auto result = runChild("/usr/bin/openssl", arguments);
    if (result.exitStatus != 0)
        throw std::runtime_error("openssl failed: " + result.err);
}

} // namespace

LocalPageServer::LocalPageServer(std::vector<std::string> alsoServed) {
    const auto at = [&](const char* name) { return (folder_ / name).string(); };
    std::string names = std::string("DNS:") + shop + ",DNS:" + wwwShop + ",DNS:" + other + ",DNS:" + evil;
    for (const auto& name : alsoServed)
        names += ",DNS:" + name;
    folder_.write("server.ext",
                  "subjectAltName=" + names + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         at("ca.key"), "-out", at("ca.pem"), "-days", "2", "-subj", "/CN=QEL Orrelin Test CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         at("server.key"), "-out", at("server.csr"), "-subj", std::string("/CN=") + shop});
    run({"x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey", at("ca.key"),
         "-CAcreateserial", "-out", at("server.pem"), "-days", "2", "-extfile", at("server.ext")});
    std::filesystem::create_directories(folder_ / "sites");

    server_ = std::make_unique<LineChild>(
        "/usr/bin/python3",
        std::vector<std::string>{QEL_PAGE_SERVER, at("server.pem"), at("server.key"), at("sites")});
    auto line = server_->readLine(std::chrono::seconds(60));
    if (!line || !line->starts_with("port "))
        throw std::runtime_error("the page server did not start");
    port_ = std::stoi(line->substr(5));

    for (const char* host : {shop, wwwShop, other, evil})
        access_.addresses[host] = "127.0.0.1";
    for (const char* host : {shop, wwwShop, other})
        access_.loopbackHosts.insert(host);
    for (const auto& host : alsoServed) {
        access_.addresses[host] = "127.0.0.1:" + std::to_string(port_);
        access_.loopbackHosts.insert(host);
    }
    access_.certificateAuthorities = at("ca.pem");
}

LocalPageServer::~LocalPageServer() {
    server_->closeInput();
    server_->wait(std::chrono::seconds(10));
}

std::string LocalPageServer::address(const std::string& path, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_) + path;
}

URL LocalPageServer::url(const std::string& path, const std::string& host) const {
    return *URL::parse(address(path, host));
}

void LocalPageServer::put(const std::string& host, const std::string& path, const std::string& content) {
    folder_.write("sites/" + host + "/" + (path.starts_with("/") ? path.substr(1) : path), content);
}

int LocalPageServer::hits(const std::string& host, const std::string& path) {
    auto response = ProductPage::request(url("/__hits?p=" + host + path), false, false, false, access_);
    return std::stoi(response.data);
}

bool LocalPageServer::waitUntilStalled(const std::string& name) {
    while (auto line = server_->readLine(std::chrono::seconds(60)))
        if (*line == "stalled " + name)
            return true;
    return false;
}

void LocalPageServer::release(const std::string& name) {
    server_->writeLine("release " + name);
}

} // namespace qel::test
