/*
 * Works out what a family row says and does, without any widget. Texts are derived on each call
 * from the family held here and from the store's document, so a changed alias or picture shows up
 * the next time a row asks. Clicks on the name are mapped to the details and insert actions, each
 * of which may be empty. A separate factory builds the insert action that goes through the store.
 */
#include "Orrelin/PluginGroupEditor/PluginFamilyLabel.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ChannelVariants.h"

#include <QStringList>
#include <algorithm>
#include <set>
#include <string>

namespace qel {

PluginFamilyLabel::PluginFamilyLabel(Store& store, PluginFamily family, bool compact,
                                     Action browseManufacturer, Action details, Action insert)
    : store_(store), family_(std::move(family)), compact_(compact),
      browseManufacturer_(std::move(browseManufacturer)), details_(std::move(details)),
      insert_(std::move(insert)) {}

std::optional<Plugin> PluginFamilyLabel::artworkMember() const {
    if (family_.members.empty())
        return std::nullopt;
    // The search stops at the first member with artwork; if none has any, the first member still
    // gives the row something to show.
    for (const auto& member : family_.members)
        if (store_.images().hasArtwork(store_.document().details(member.id)))
            return member;
    return family_.members.front();
}

QString PluginFamilyLabel::manufacturerName() const {
    // A library without an alias table is treated as one with an empty table.
    const auto aliases = store_.document().library().manufacturerAliases.value_or(ManufacturerAliases{});
    return QString::fromStdString(
        store_.queries().manufacturerCatalog().name(family_.manufacturer(), aliases));
}

QString PluginFamilyLabel::variantCount() const {
    const auto shown = family_.members.size();
    const auto total = family_.totalCount();
    const QString suffix = localized(QStringLiteral(" Varianten"));
    if (shown == total)
        return QString::number(total) + suffix;
    return QString::number(shown) + QStringLiteral(" / ") + QString::number(total) + suffix;
}

// Labels are sorted by their untranslated text and translated afterwards, so the order does not
// depend on the language. A compact row with two members labelled Mono and Stereo gives "2
// Varianten · Mono · Stereo", before translation. Since compact rows always start with the count,
// the result can be empty only in full rows.
std::optional<QString> PluginFamilyLabel::channelLine() const {
    std::set<std::string> labels; // ascending text order, each once
    for (const auto& member : family_.members)
        if (auto variant = ChannelVariants::parse(member))
            labels.insert(variant->label);
    QStringList parts;
    if (compact_)
        parts << variantCount();
    for (const auto& label : labels)
        parts << localized(label);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString PluginFamilyLabel::nameHelp() {
    return localized(QStringLiteral("Doppelklick für Details \u00B7 Dreifachklick zum Einfügen"));
}

// Counts other than 2 and 3 do nothing. A triple click passes through count 2 first, so it runs
// details() and then insert().
void PluginFamilyLabel::nameClicked(int count, Qt::KeyboardModifiers modifiers) const {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    if (count == 2)
        details();
    else if (count == 3)
        insert();
}

void PluginFamilyLabel::browseManufacturer() const {
    if (browseManufacturer_)
        browseManufacturer_();
}

void PluginFamilyLabel::details() const {
    if (details_)
        details_();
}

void PluginFamilyLabel::insert() const {
    if (insert_)
        insert_();
}

// The action keeps its own members but only a reference to the store, which must therefore outlive
// it.
PluginFamilyLabel::Action PluginFamilyLabel::insertThroughController(Store& store,
                                                                     std::vector<Plugin> members) {
    return [&store, members = std::move(members)] {
        // Tested before the gate, so an empty family does nothing at all instead of raising an
        // error notice.
        if (members.empty())
            return;
        if (auto reason = store.insertBlockedReason()) {
            store.notices().setError(*reason);
            return;
        }
        store.dawInsertion().insert(members);
    };
}

} // namespace qel
