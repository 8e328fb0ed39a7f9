#include "Orrelin/PluginInspector/Catalogue/CatalogueState.h"

#include "PluginCore/Catalogue/ImageAdoption.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace qel {

CatalogueState::CatalogueState(Store& store, Plugin plugin, Binding<PluginDetails> draft,
                               std::function<void()> persist, QObject* parent)
    : QObject(parent), store_(store), plugin_(std::move(plugin)), draft_(std::move(draft)),
      persist_(std::move(persist)) {}

void CatalogueState::change(const std::function<void(PluginDetails&)>& edit) {
    PluginDetails details = draft_.get();
    edit(details);
    draft_.set(details);
    persist();
}

void CatalogueState::edit(const std::function<void(PluginDetails&)>& change) {
    PluginDetails details = draft_.get();
    change(details);
    draft_.set(details);
    announce();
}

void CatalogueState::persist() {
    if (persist_)
        persist_();
    announce();
}

void CatalogueState::appeared() {
    const PluginDetails details = draft_.get();
    price.refill(details);
    imageSource = ImageAdoption::addressField(details);
    announce();
}

void CatalogueState::open(const std::string& url) const {
    if (openAddress)
        openAddress(url);
    else
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace qel
