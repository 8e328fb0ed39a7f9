#pragma once
// What differs between the Cubase and the Nuendo connection: frame tags, port name, folder, the
// version the DAW must have, the setup text and the rewrite of the shipped script for Nuendo.

#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Model/DAWTarget.h"

#include <string>
#include <string_view>

namespace qel {

class SteinbergBridgeConfiguration {
public:
    // Only Cubase and Nuendo; any other target stops the program.
    explicit SteinbergBridgeConfiguration(DAWTarget target);

    DAWTarget target() const { return target_; }
    DAWSysExProtocol protocolID() const;
    std::string portName() const;
    std::string folderName() const;
    std::string hostVersionPrefix() const;
    std::string setupMessage() const;
    // An exact, case-sensitive prefix test of a version text.
    bool acceptsHostVersion(std::string_view version) const;

    // The script to install for this target. Throws CocoaFileError (corrupt file) when a text the
    // Nuendo rewrite needs is missing.
    std::string script(std::string_view cubaseScript) const;

    bool operator==(const SteinbergBridgeConfiguration&) const = default;

private:
    DAWTarget target_;
};

} // namespace qel
