#pragma once
// The studio's type scale loaded ahead of the first window: Qt finds and opens a font the first
// time text in it is measured, and a start that does this while the library is being read does
// not pay it again when the window lays out and draws its text.

namespace qel {

struct StudioFontEngines {
    // Loads the application font and the studio fonts the library window's text uses into this
    // thread's font cache. Needs the application object.
    static void load();
};

} // namespace qel
