#pragma once
// A store over a library folder with an insert controller the test drives (which DAWs run, which
// one is in front, what the controller publishes), plug-ins built from their formats, and pictures
// written into the library's "Images" folder.

#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/Support/Pasteboard.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <initializer_list>
#include <set>

namespace qel::test {

class FakeInsertController final : public InsertController {
public:
    void setOnUse(UseCallback) override {}

    std::optional<std::string> unavailableReason(const Plugin& plugin,
                                                 const std::vector<std::string>& categories,
                                                 DAWTarget target) const override {
        if (supports(plugin, target) && running.count(target))
            return std::nullopt;
        if (fixedReason && supports(plugin, target))
            return fixedReason;
        return InsertController::unavailableReason(plugin, categories, target);
    }

    std::optional<DAWTarget> automaticTarget(const std::vector<DAWTarget>& candidates) const override {
        if (candidates.size() == 1)
            return candidates.front();
        if (preferred && std::find(candidates.begin(), candidates.end(), *preferred) != candidates.end())
            return preferred;
        return std::nullopt;
    }

    void insertFromArtwork(std::vector<Plugin> plugins, CategoryLookup) override {
        std::vector<std::string> ids;
        for (const auto& plugin : plugins)
            ids.push_back(plugin.id);
        inserts.push_back(ids);
    }

    // Direct inserts and Quick Deck hand-overs of single plug-ins.
    struct Request {
        Request(std::string plugin, DAWTarget into, std::optional<DAWInsertVariant> chosen = std::nullopt,
                std::optional<ProToolsInsertSlot> fixedSlot = std::nullopt, bool handedOver = false,
                bool automaticChoice = false)
            : pluginID(std::move(plugin)), target(into), variant(chosen), slot(fixedSlot),
              quickDeck(handedOver), automatic(automaticChoice) {}
        std::string pluginID;
        DAWTarget target;
        std::optional<DAWInsertVariant> variant;
        std::optional<ProToolsInsertSlot> slot;
        bool quickDeck = false;
        bool automatic = false;
        bool operator==(const Request&) const = default;
    };
    using InsertController::insert;
    void insert(const Plugin& plugin, const std::vector<std::string>&, DAWTarget target,
                std::optional<DAWInsertVariant> variant) override {
        requests.push_back({plugin.id, target, variant, std::nullopt, false, false});
    }
    void insert(const Plugin& plugin, const std::vector<std::string>&, DAWTarget target,
                std::optional<ProToolsInsertSlot> slot) override {
        requests.push_back({plugin.id, target, std::nullopt, slot, false, false});
    }
    void quickInsert(const Plugin& plugin, const std::vector<std::string>&, DAWTarget target,
                     std::optional<DAWInsertVariant> requested, bool automatic) override {
        requests.push_back({plugin.id, target, requested, std::nullopt, true, automatic});
    }
    std::vector<Request> requests;

    void set(Progress progress) { publish(std::move(progress)); }

    std::set<DAWTarget> running;
    std::optional<DAWTarget> preferred;
    std::optional<std::string> fixedReason;
    std::vector<std::vector<std::string>> inserts;
};

// A pasteboard in memory that can be told to lose what it is given.
class MemoryPasteboard final : public Pasteboard {
public:
    void clear() override { text.reset(); }
    bool setString(const std::string& value) override {
        if (refuses)
            return false;
        text = value;
        return true;
    }
    std::optional<std::string> string() const override { return text; }
    bool setSecretString(const std::string& value) override { return setString(value); }
    std::uint64_t changeCount() const override { return 0; }

    std::optional<std::string> text;
    bool refuses = false;
};

inline Plugin pluginWith(const std::string& name, std::initializer_list<PluginFormat> formats,
                         const std::string& manufacturer = "Acme") {
    Plugin plugin;
    plugin.id = Plugin::identity(name, manufacturer);
    plugin.name = name;
    plugin.manufacturer = manufacturer;
    for (auto format : formats) {
        const std::string extension = format == PluginFormat::au     ? ".component"
                                      : format == PluginFormat::vst3 ? ".vst3"
                                      : format == PluginFormat::aax  ? ".aaxplugin"
                                                                     : ".vst";
        Installation installation("/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + name + extension,
                                  format, "1.0", "com.acme." + Plugin::normalized(name), {"arm64"});
        plugin.installations.push_back(installation);
    }
    return plugin;
}

class CardsTest : public StoreTest {
protected:
    CardsTest() {
        services.makeInsertController = [this] {
            auto made = std::make_unique<FakeInsertController>();
            controller = made.get();
            return made;
        };
    }

    Store& openWith(const Library& library) {
        writeLibrary(library);
        return open();
    }

    // A picture in the library's "Images" folder: a frame of one colour with a darker centre.
    void writePicture(const std::string& file, QColor color, QSize size = QSize(400, 260)) {
        std::filesystem::create_directories(folder / "Images");
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(size.width() / 5, size.height() / 4), size * 0.5), color.darker(170));
        painter.fillRect(QRect(QPoint(size.width() / 5 + 20, size.height() / 4 + 20), QSize(40, 40)),
                         color.lighter(150));
        painter.end();
        picture.save(QString::fromStdString((folder / "Images" / file).string()));
    }

    static PluginDetails withPicture(const std::string& file) {
        PluginDetails details;
        details.addImage(PluginImage(file, "Web"));
        return details;
    }

    FakeInsertController* controller = nullptr;
    MemoryPasteboard pasteboard;
};

} // namespace qel::test
