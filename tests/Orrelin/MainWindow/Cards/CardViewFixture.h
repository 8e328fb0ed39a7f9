#pragma once
// A small item model of cards and rows and the views that show them with the card and row
// delegates, standing in for the library grid and list.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/MainWindow/Cards/PluginRowDelegate.h"
#include "Orrelin/MainWindow/Cards/PluginTileDelegate.h"
#include "Orrelin/Store/StoreArtworkSource.h"

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QListView>
#include <QMouseEvent>
#include <QWindow>
#include <memory>
#include <vector>

namespace qel::test {

class CardModel final : public QAbstractListModel, public PluginTileSource, public PluginRowSource {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        return static_cast<int>(tiles.empty() ? rows.size() : tiles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        if (const auto* tile = tileItem(index))
            return QString::fromStdString(tile->plugin.name);
        if (const auto* row = rowEntry(index))
            return QString::fromStdString(row->rowID);
        return {};
    }
    const PluginCardItem* tileItem(const QModelIndex& index) const override {
        const auto row = static_cast<std::size_t>(index.row());
        return index.isValid() && row < tiles.size() ? &tiles[row] : nullptr;
    }
    const PluginListEntry* rowEntry(const QModelIndex& index) const override {
        const auto row = static_cast<std::size_t>(index.row());
        return index.isValid() && row < rows.size() ? &rows[row] : nullptr;
    }
    void setTiles(std::vector<PluginCardItem> items) {
        beginResetModel();
        tiles = std::move(items);
        endResetModel();
    }
    void setRows(std::vector<PluginListEntry> entries) {
        beginResetModel();
        rows = std::move(entries);
        endResetModel();
    }

    std::vector<PluginCardItem> tiles;
    std::vector<PluginListEntry> rows;
};

// A mouse event at a point of a widget, sent through its window as the window system would.
inline void sendMouse(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButton button,
                      Qt::MouseButtons buttons, std::uint64_t milliseconds) {
    QWindow* window = target.window()->windowHandle();
    const QPoint inWindow = target.mapTo(target.window(), local);
    QMouseEvent event(type, QPointF(inWindow), QPointF(inWindow), QPointF(target.mapToGlobal(local)), button,
                      buttons, {});
    event.setTimestamp(milliseconds);
    QCoreApplication::sendEvent(window, &event);
}

// What the cards and rows reported.
struct CardLog {
    std::vector<std::string> entries;
    PluginCardActions actions() {
        PluginCardActions a;
        a.select = [this](const std::string& id, bool command, bool shift) {
            entries.push_back("select " + id + (command ? " command" : "") + (shift ? " shift" : ""));
        };
        a.open = [this](const Plugin& plugin, int tab) {
            entries.push_back("open " + plugin.id + " " + std::to_string(tab));
        };
        a.findImages = [this](const Plugin& plugin) { entries.push_back("findImages " + plugin.id); };
        a.browseManufacturer = [this](const std::string& maker) { entries.push_back("maker " + maker); };
        a.browseCategory = [this](const std::string& category) { entries.push_back("category " + category); };
        a.browseFormat = [this](PluginFormat format) { entries.push_back("format " + rawValue(format)); };
        a.toggleExpansion = [this](const std::string& id) { entries.push_back("expand " + id); };
        a.contextMenu = [this](const std::string& id, const QPoint&) { entries.push_back("menu " + id); };
        return a;
    }
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& entry : entries)
            n += entry.rfind(prefix, 0) == 0;
        return n;
    }
};

// The store, the artwork and the delegates of one card grid and one list.
class CardViewTest : public CardsTest {
protected:
    void build(const Library& library) {
        auto& opened = openWith(library);
        artworkStore = std::make_unique<StoreArtworkSource>(opened);
        loader = std::make_unique<CardArtworkLoader>(*artworkStore);
        confirmations = std::make_unique<InsertConfirmations>(opened.dawInsertion(), scheduler);
        tileDelegate = std::make_unique<PluginTileDelegate>(
            PluginTileDelegate::Context{opened, *loader, *confirmations, pasteboard, model}, log.actions());
        rowDelegate = std::make_unique<PluginRowDelegate>(
            PluginRowDelegate::Context{opened, *loader, pasteboard, model}, log.actions());
    }

    void TearDown() override {
        rowDelegate.reset();
        tileDelegate.reset();
        confirmations.reset();
        loader.reset();
        artworkStore.reset();
    }

    CardModel model;
    CardLog log;
    std::unique_ptr<StoreArtworkSource> artworkStore;
    std::unique_ptr<CardArtworkLoader> loader;
    std::unique_ptr<InsertConfirmations> confirmations;
    std::unique_ptr<PluginTileDelegate> tileDelegate;
    std::unique_ptr<PluginRowDelegate> rowDelegate;
};

} // namespace qel::test
