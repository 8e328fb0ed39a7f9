#include "PluginCore/Model/StemFormats.h"

#include <cstddef>

namespace qel {

const std::array<std::string, 34>& StemFormats::names() {
    static const std::array<std::string, 34> names{"Mono",
                                                   "Stereo",
                                                   "LCR",
                                                   "LCRS",
                                                   "Quad",
                                                   "5.0",
                                                   "5.1",
                                                   "6.0",
                                                   "6.1",
                                                   "7.0 SDDS",
                                                   "7.1 SDDS",
                                                   "7.0",
                                                   "7.1",
                                                   "7.1.2",
                                                   "1st Order Ambisonics",
                                                   "2nd Order Ambisonics",
                                                   "3rd Order Ambisonics",
                                                   "7.0.2",
                                                   "4th Order Ambisonics",
                                                   "5th Order Ambisonics",
                                                   "6th Order Ambisonics",
                                                   "7th Order Ambisonics",
                                                   "5.0.2",
                                                   "5.1.2",
                                                   "5.0.4",
                                                   "5.1.4",
                                                   "7.0.4",
                                                   "7.1.4",
                                                   "7.0.6",
                                                   "7.1.6",
                                                   "9.0.4",
                                                   "9.1.4",
                                                   "9.0.6",
                                                   "9.1.6"};
    return names;
}

std::optional<int> StemFormats::number(std::string_view layoutName) {
    const auto& all = names();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == layoutName)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace qel
