/*
 * Answers which press-kit folder and which picture files belong to a product, from tables built
 * into the program and without touching the disk. A lookup takes two steps: folder() turns a
 * research name into the exact folder name, and find() turns that exact name into the entry with
 * its files. The tables are built on first use and never change afterwards, so the references and
 * pointers handed out stay valid while the program runs.
 */
#include "PluginCore/Artwork/McDSPPressInventory.h"

#include "PluginCore/Model/Plugin.h"

#include <map>

namespace qel {

// Folder and file names must keep their spelling here, irregular as it is: CompressorBank has both
// "CB-303_Front-High-Res.png" and "CB303_Right Perspective+BG.png". Tidying one of them would send
// the user to a file of another name.
const std::vector<McDSPPressInventory::Folder>& McDSPPressInventory::folders() {
    static const std::vector<Folder> table = {
        {"DE555", {"DE555_Front-High-Res.png", "DE555_Table Top + BG.png"}},
        {"MC2000", {"MC404_Right Perspective+BG.png", "MC404_Front-High-Res.png"}},
        {"6050 Ultimate Channel Strip", {"6050 Ultimate Channel Strip.png"}},
        {"6020 Ultimate EQ", {"6020 Ultimate EQ.png"}},
        {"SA-2 Dialog Processor", {"SA2_Table Top + BG.png", "SA2_Front-High-res.png"}},
        {"ML4000", {"ML4000_Hero Shot+BG.png", "ML4000_Front-High-Res.png", "ML1_Front-High-Res.png"}},
        {"Channel G Surround", {"CG-Surround_Right Perspective+BG.png", "CD-Surround_Front-High-Res.png"}},
        {"EC-300", {"EC300 Analog.png", "EC300 Magnetic.png", "all-stack-01_sml.png", "EC300 Digital.png"}},
        {"AE400 Active EQ", {"AE400_Hero Shot_With BG.png", "AE400_Front_High-Res.png"}},
        {"Revolver", {"Revolver_Front-High-Res.png", "Revolver_Right Perspective+BG.png"}},
        {"Channel G Compact", {"CG-Compact_Right Perspective+BG.png", "CG-Compact_Front-High-Res.png"}},
        {"4020 Retro EQ", {"RP-4020_Right Perspective+BG.png", "RP-4020_Front-High-Res.png"}},
        {"Futzbox", {"Futzbox_Front-High-Res.png", "Futzbox_Close-up.png"}},
        {"4040 Retro Limiter", {"RP-4040_Right Perspective+BG.png", "RP-4040_Front-High-Res.png"}},
        {"6030 Ultimate Compressor",
         {"6030 Ultimate Compressor.png", "6030_253fs.jpg",
          "McDSP-Plugins_6030_Ultimate Compressor_Fullsize3 copy.png"}},
        {"AE600 Active EQ", {"AE600_Front_High-Res.png", "AE600_Hero Shot_With BG.png"}},
        {"6034 Ultimate Multi-band", {"6034_Final.png"}},
        {"SPC2000", {"SPC404_Right Perspective+BG.png", "SPC404_Front-High-Res.png"}},
        {"4030 Retro Compressor", {"RP-4030_Right Perspective+BG.png", "RP-4030_Front-High-Res.png"}},
        {"6060 Ultimate Module Collection", {"6060_Modules_black.png", "6060_screenshot copy.png"}},
        {"ML8000", {"ML8000_Front-High-Res.png", "ML8000_Hero Shot+BG.png"}},
        {"FilterBank",
         {"FB-All_Perspective.png", "FB-P606_Front-High-Res.png", "FB-P606_Right Perspective+BG.png",
          "FB-F202_Right Perspective+BG.png", "FB-F202_Front-High-Res.png", "FB-E606_Front-High-Res.png",
          "FB-E606_Right Perspective+BG.png"}},
        {"SA-3 Spectral Analyzer",
         {"SA3_Hero Renders Hero Front Left Black.png", "SA3_Hero Renders Table Left Black.png",
          "SA3_Hero Renders Front Transparent.png"}},
        {"CompressorBank",
         {"CB-101_Front-High-Res.png", "CB-202_Front-High-Res.png", "CB-303_Front-High-Res.png",
          "CB303_Right Perspective+BG.png"}},
        {"NF575", {"NF575_Front-High-Res.png", "NF575_Right Perspective+BG.png"}},
        {"NR800", {"NR800screenshot copy.png", "NR800_3D_top_front.png", "NR800_3D_side_front.png"}},
        {"Analog Channel",
         {"AC-All_Perspective.png", "AC202_Front-High-Res.png", "AC202_Right Perspective+BG.png",
          "AC101_Front-High-Res.png", "AC101_Right Perspective+BG.png"}},
        {"Channel G Console",
         {"CG-Console-EQ_Right Perspective+BG.png", "CG-Console_EQ_Front-High-Res.png",
          "CG-Console-DYN_Right Perspective+BG.png", "CG-Console_DYN_Front-High-Res.png"}},
    };
    return table;
}

// Compares the name exactly, without normalising: "EC-300" is found, "ec300" gives null. A
// research name therefore has to go through folder() first.
const McDSPPressInventory::Folder* McDSPPressInventory::find(std::string_view folderName) {
    for (const Folder& folder : folders())
        if (folder.name == folderName)
            return &folder;
    return nullptr;
}

std::optional<std::string> McDSPPressInventory::folder(std::string_view researchName) {
    // The keys are compared with the normalised research name, so a new key must be written in
    // normalised form. The values must repeat a name from folders() exactly, or find() returns
    // null for them. "ml1" leads to "ML4000", the folder that holds "ML1_Front-High-Res.png".
    static const std::map<std::string, std::string, std::less<>> aliases = {
        {"ec300", "EC-300"},
        {"ec300echocollection", "EC-300"},
        {"6020", "6020 Ultimate EQ"},
        {"6030", "6030 Ultimate Compressor"},
        {"6034", "6034 Ultimate Multi-band"},
        {"6050", "6050 Ultimate Channel Strip"},
        {"6060", "6060 Ultimate Module Collection"},
        {"ae400", "AE400 Active EQ"},
        {"ae600", "AE600 Active EQ"},
        {"sa2", "SA-2 Dialog Processor"},
        {"sa3", "SA-3 Spectral Analyzer"},
        {"ml1", "ML4000"},
    };
    const std::string key = Plugin::normalized(researchName);
    // Goes through the whole table instead of stopping at the first match, so that two folders
    // with the same normalised name count as undecided rather than the earlier one winning.
    const Folder* only = nullptr;
    int matches = 0;
    for (const Folder& candidate : folders())
        if (Plugin::normalized(candidate.name) == key) {
            only = &candidate;
            ++matches;
        }
    if (matches == 1)
        return only->name;
    // Reached with no match or with several. The key "6030" is an alias for "6030 Ultimate
    // Compressor"; a key in neither table gives no folder.
    if (const auto alias = aliases.find(key); alias != aliases.end())
        return alias->second;
    return std::nullopt;
}

} // namespace qel
