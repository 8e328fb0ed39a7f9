#pragma once
// The names LUNA shows and the bridge reads or types: editor window titles ("Vocals, Insert 3"),
// the plug-in browser's title ("Vocals: INSERT 3"), the header of a slot's context menu and the
// search terms of a plug-in. Pure rules.

#include "PluginCore/Model/Plugin.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::luna {

struct EditorTitle {
    std::string track;
    int number = 0;
    bool operator==(const EditorTitle&) const = default;
};

// The track and insert number of a plug-in editor window's title.
std::optional<EditorTitle> editorTitle(std::string_view title);
// A child with this title is the open plug-in browser.
bool isBrowserTitle(std::string_view title);
// The upper-case title the browser shows for the track's insert.
std::string browserTitle(const std::string& track, int number);
// The context menu's header says that insert `number` is empty.
bool isEmptySlotHeader(std::string_view header, int number);
// The plug-in's names as LUNA's browser may know them, without repeats.
std::vector<std::string> searchTerms(const Plugin& plugin);
// The slot's header names one of the terms.
bool headerNamesTerm(std::string_view header, const std::vector<std::string>& terms);

} // namespace qel::luna
