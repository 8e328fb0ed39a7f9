#pragma once
// What the panel "Archiv" lists: the archived makers (keys of the maker visibility table, in code
// point order) and the plug-ins archived by themselves (in the Finder's order of their names,
// stable), each derived afresh from the library; and the two ways of showing them again.

#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <string>
#include <vector>

namespace qel {

class Store;

class CleanupViewModel {
public:
    explicit CleanupViewModel(Store& store) : store_(store) {}

    std::vector<std::string> makers() const;
    std::vector<Plugin> products() const;

    // The display name of a maker row's key.
    QString makerName(const std::string& key) const;
    // "<maker as the plug-in carries it> · Archiviert".
    static QString productLine(const Plugin& plugin);
    // Whether the plug-in stays out of the browser through its maker even once shown again.
    bool makerHint(const Plugin& plugin) const;
    bool canReview() const;

    // The plug-in's own visibility becomes an explicit active.
    void revealPlugin(const Plugin& plugin);
    void revealMaker(const std::string& key);

    static QString title() { return QStringLiteral("Archiv"); }
    static QString reviewTitle();
    static QString explanation();
    static QString emptyTitle();
    static QString emptyDescription();
    static constexpr const char* emptySymbol = "archivebox";
    static QString makersHeader();
    static QString productsHeader();
    static QString hintText();

private:
    Store& store_;
};

} // namespace qel
