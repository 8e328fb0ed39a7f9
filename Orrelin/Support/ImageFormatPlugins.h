#pragma once
// Qt loads its image format plug-ins the first time a picture's format is asked for, which the
// first window pays when its menu bar takes the style's icons. A start loads them ahead, while
// the library is being read.

namespace qel {

struct ImageFormatPlugins {
    // Loads them by asking a small picture in memory for its format. Needs the application object.
    static void load();
};

} // namespace qel
