#include "Orrelin/Shell/Launcher.h"

#include "Orrelin/Shell/CommandLineModes.h"
#include "PluginCore/Web/ProductPage.h"

namespace qel {

std::optional<std::size_t> Launcher::position(const std::vector<std::string>& arguments,
                                              std::string_view option) {
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == option)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> Launcher::withValues(const std::vector<std::string>& arguments,
                                                std::string_view option, std::size_t count) {
    auto at = position(arguments, option);
    if (!at || arguments.size() - *at - 1 < count)
        return std::nullopt;
    return at;
}

void Launcher::main(const std::vector<std::string>& arguments, const platform::Platform& platform,
                    std::ostream& out, std::ostream& err) {
    // The companion looks at no switch at all.
    if (isCompanion()) {
        runCompanion();
        return;
    }
    if (position(arguments, "--fl-midi-probe")) {
        runFLMIDIProbe(arguments, out, err);
        return;
    }
    if (auto k = withValues(arguments, "--pt-probe", 1)) {
        runProToolsProbe(arguments[*k + 1]);
        return;
    }
    if (position(arguments, "--artwork-sources-json")) {
        printArtworkSources(out);
        return;
    }
    if (position(arguments, "--scan-json")) {
        CommandLineModes::scanJSON(platform, out);
        return;
    }
    if (auto k = withValues(arguments, "--inspect-page", 1)) {
        std::optional<std::string> expectedName;
        if (*k + 2 < arguments.size())
            expectedName = arguments[*k + 2];
        inspectPage(arguments[*k + 1], expectedName, out);
        return;
    }
    if (auto k = withValues(arguments, "--research", 3)) {
        research(arguments[*k + 1], arguments[*k + 2], arguments[*k + 3], out);
        return;
    }
    if (auto k = withValues(arguments, "--discover-product", 2);
        k && ProductPage::publicURL(arguments[*k + 1])) {
        discoverProduct(arguments[*k + 1], arguments[*k + 2], out);
        return;
    }
    if (!prepareTestInstance(err))
        return;
    if (installFromDownloads("Vellumo"))
        return;
    runWindowedApplication(platform);
}

bool Launcher::isCompanion() {
    return false;
}

void Launcher::runCompanion() {}

void Launcher::runFLMIDIProbe(const std::vector<std::string>&, std::ostream&, std::ostream&) {}

void Launcher::runProToolsProbe(const std::string&) {}

void Launcher::printArtworkSources(std::ostream&) {}

void Launcher::inspectPage(const std::string&, const std::optional<std::string>&, std::ostream&) {}

void Launcher::research(const std::string&, const std::string&, const std::string&, std::ostream&) {}

void Launcher::discoverProduct(const std::string&, const std::string&, std::ostream&) {}

bool Launcher::prepareTestInstance(std::ostream&) {
    return true;
}

bool Launcher::installFromDownloads(std::string_view) {
    return false;
}

void Launcher::runWindowedApplication(const platform::Platform&) {}

} // namespace qel
