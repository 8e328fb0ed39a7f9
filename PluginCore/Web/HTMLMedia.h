#pragma once
// Pictures referenced by web pages.

#include "PluginCore/Support/URL.h"

#include <string>

namespace qel {

struct HTMLMedia {
    // A text that is equal for one picture served in other sizes or through an image proxy
    // ("…?url=<picture>"): host and path, with size markers of the common "-l-min." form
    // dropped. Scheme, port, user, query and fragment never count.
    static std::string imageIdentity(const URL& image);
};

} // namespace qel
