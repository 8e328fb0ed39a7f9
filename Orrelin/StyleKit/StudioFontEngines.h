#pragma once
// The studio's type scale loaded ahead of the first window: Qt finds and opens a font the first
// time text in it is measured, and a start that does this while the library is being read does
// not pay it again when the window lays out and draws its text.

#include <functional>

namespace qel {

struct StudioFontEngines {
    // Loads the application font and the studio fonts the library window's text uses into this
    // thread's font cache. Needs the application object.
    static void load();
    // Draws the common glyphs of those fonts once, at each sub-pixel offset, into this thread's
    // glyph caches while `idle` says the start has nothing else to do, so that the first frame
    // finds them rasterised. Stops at the first step after `idle` turns false; returns the steps
    // drawn. Caches only: what any later drawing shows is the same.
    static int warmGlyphs(const std::function<bool()>& idle);
};

} // namespace qel
