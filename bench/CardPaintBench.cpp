// Paints the visible part of the library grid and list, scrolled into a library of 20,000
// plug-ins, into an image offscreen: one frame per iteration. Goal: each frame under 16 ms.

#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/MainWindow/Cards/PluginListRows.h"
#include "Orrelin/MainWindow/Cards/PluginRowDelegate.h"
#include "Orrelin/MainWindow/Cards/PluginTileDelegate.h"
#include "Orrelin/MainWindow/Results/BrowserResultsModel.h"
#include "Orrelin/MainWindow/Results/TileGridView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/Support/Pasteboard.h"
#include "Platform/Linux/SystemClock.h"
#include "PluginCore/Model/LibraryFile.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using namespace qel;

constexpr int pluginCount = 20000;
// Hues are the index times 15, so 24 pictures span 0 to 345. A 25th would ask for 360, outside the
// 0 to 359 that QColor accepts.
constexpr int pictureCount = 24;

// A pasteboard that holds nothing: writes report failure, reads give no text and the change count
// stays at 0. The delegates get the object they require while the desktop's clipboard stays
// untouched.
class NoPasteboard final : public Pasteboard {
public:
    void clear() override {}
    bool setString(const std::string&) override { return false; }
    std::optional<std::string> string() const override { return std::nullopt; }
    bool setSecretString(const std::string&) override { return false; }
    std::uint64_t changeCount() const override { return 0; }
};

// One class acts as Qt model and as item source for both delegates, which fetch their content
// through tileItem or rowEntry; data() therefore returns nothing. An instance is meant to have
// just one of its two vectors filled.
class Cards final : public QAbstractListModel, public PluginTileSource, public PluginRowSource {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        // Tiles take precedence and rows count only when there are no tiles. A valid parent has no
        // children, as a flat list requires.
        return parent.isValid() ? 0 : static_cast<int>(tiles.empty() ? rows.size() : tiles.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    const PluginCardItem* tileItem(const QModelIndex& index) const override {
        return index.row() < static_cast<int>(tiles.size()) ? &tiles[std::size_t(index.row())] : nullptr;
    }
    const PluginListEntry* rowEntry(const QModelIndex& index) const override {
        return index.row() < static_cast<int>(rows.size()) ? &rows[std::size_t(index.row())] : nullptr;
    }
    // Fill these before a view uses the model: changes here send no model signals, and growing a
    // vector invalidates the pointers already handed out.
    std::vector<PluginCardItem> tiles;
    std::vector<PluginListEntry> rows;
};

// Writes the pictures to disk and builds the records that refer to them. Everything follows from
// the index, so each run paints the same library.
Library syntheticLibrary(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "Images");
    for (int i = 0; i < pictureCount; ++i) {
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 15, 160, 200));
        QPainter painter(&picture);
        painter.fillRect(QRect(120, 90, 360, 220), QColor::fromHsv(i * 15, 200, 90));
        painter.end();
        // The image entries below repeat this file name pattern; both must change together.
        picture.save(
            QString::fromStdString((folder / "Images" / ("picture-" + std::to_string(i) + ".png")).string()));
    }
    static const char* categories[] = {"EQ", "Dynamik", "Reverb", "Delay", "Modulation", "Distortion"};
    Library library;
    for (int i = 0; i < pluginCount; ++i) {
        Plugin plugin;
        // Every fifth name is long, so that wide text is part of the painted mix.
        plugin.name = "Plugin " + std::to_string(i) + (i % 5 == 0 ? " Stereo Deluxe Edition" : "");
        plugin.manufacturer = "Maker " + std::to_string(i % 300);
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        // Three installations per plug-in, 60,000 in the whole library.
        for (auto format : {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax})
            plugin.installations.emplace_back(
                "/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + plugin.name, format, "1.0",
                "com.maker.plugin" + std::to_string(i), std::vector<std::string>{"arm64"});
        if (i % 4 == 0)
            plugin.includedIn = "Maker Bundle";
        PluginDetails details;
        details.favorite = i % 7 == 0;
        // Ratings run from 1 to 5. Indices 0, 3, 6, 9 and 12 give 1, 4, 2, 5 and 3, so all five
        // values occur; the other plug-ins stay unrated.
        if (i % 3 == 0)
            details.rating = i % 5 + 1;
        // The second index moves on once per six plug-ins: number 8 gets "Reverb" and "Dynamik".
        // Where both indices agree, as at 0 or 7, the same name appears twice.
        details.categories = std::vector<std::string>{categories[i % 6], categories[(i / 6) % 6]};
        // Every ninth plug-in goes without an image, so frames include cards that have no picture
        // to show.
        if (i % 9 != 0)
            details.addImage(PluginImage("picture-" + std::to_string(i % pictureCount) + ".png", "Web"));
        // The details are filed before the plug-in is moved away, while its id can still be read.
        library.details[plugin.id] = details;
        library.plugins.push_back(std::move(plugin));
    }
    return library;
}

// One store over the synthetic library for the whole run.
struct Fixture {
    Fixture()
        : settings(directory.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat),
          folder(directory.filePath(QStringLiteral("library")).toStdString()) {
        // Saved before the store is made, because the store gets its library from this folder; the
        // cards and rows below are then taken from the store's document.
        LibraryFile::save(folder, syntheticLibrary(folder));
        store = std::make_unique<Store>(StoreContext{clock, scheduler, LibraryWriter::shared(), {}}, folder,
                                        settings, true);
        artwork = std::make_unique<StoreArtworkSource>(*store);
        loader = std::make_unique<CardArtworkLoader>(*artwork);
        confirmations = std::make_unique<InsertConfirmations>(store->dawInsertion(), scheduler);
        for (const auto& plugin : store->document().library().plugins)
            cards.tiles.push_back({plugin, std::nullopt, std::nullopt});
        rows.rows = plainListRows(store->document().library().plugins);
    }

    // Members are built in this order: the directory comes first because the settings and the
    // folder take their paths from it, and the store precedes the artwork source, loader and
    // confirmations made from it.
    QTemporaryDir directory;
    QSettings settings;
    std::filesystem::path folder;
    platform::linux_impl::SystemClock clock;
    QtScheduler scheduler;
    NoPasteboard pasteboard;
    std::unique_ptr<Store> store;
    std::unique_ptr<StoreArtworkSource> artwork;
    std::unique_ptr<CardArtworkLoader> loader;
    std::unique_ptr<InsertConfirmations> confirmations;
    Cards cards;
    Cards rows;
};

Fixture& fixture() {
    // Built on first use, which has to come after main has created the QApplication. It is never
    // deleted, so no destructor runs after that application has gone.
    static Fixture* made = new Fixture;
    return *made;
}

void settle(CardArtworkLoader& loader) {
    QDeadlineTimer deadline(10000);
    // Events are handled once before loading() is first asked. After ten seconds the wait ends
    // without an error, and the caller goes on with whatever pictures have arrived.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (loader.loading() && !deadline.hasExpired());
}

// Paints frames at the given scroll positions in turn; the first round loads the pictures.
void paintFrames(benchmark::State& state, QListView& view, const std::vector<double>& positions) {
    auto& f = fixture();
    view.resize(1320 - 260, 840 - 120);
    view.show();
    // Lets the view finish its layout, so that the scroll bar's maximum and the viewport's size
    // are settled before they are read.
    QCoreApplication::processEvents();
    auto* bar = view.verticalScrollBar();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (double position : positions) {
        bar->setValue(static_cast<int>(bar->maximum() * position));
        view.viewport()->render(&frame);
        // Waiting comes after rendering, since it is painting that makes the delegate ask for
        // pictures.
        settle(*f.loader);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // Positions are fractions of the scroll range and repeat in a cycle: with a maximum of
        // 100,000 the values are 50,000, 50,040, 50,080 and 50,120, then 50,000 again. Each timed
        // frame thus shows a different scroll offset.
        bar->setValue(static_cast<int>(bar->maximum() * positions[next++ % positions.size()]));
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["cards"] = static_cast<double>(f.cards.tiles.size());
}

void BM_CardGridFrame(benchmark::State& state) {
    auto& f = fixture();
    const bool compact = state.range(0) != 0;
    // Declared before the view and so destroyed after it: the view does not own its delegate and
    // keeps only a pointer.
    PluginTileDelegate delegate({*f.store, *f.loader, *f.confirmations, f.pasteboard, f.cards}, {});
    delegate.setArtworkHeight(compact ? PluginTile::compactArtworkHeight : PluginTile::regularArtworkHeight);
    delegate.setCardWidth(compact ? 220 : 280);
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    // Lets the view measure one item and apply that size to all 20,000.
    view.setUniformItemSizes(true);
    view.setItemDelegate(&delegate);
    view.setModel(&f.cards);
    // A position in the middle, and a few frames of scrolling further on.
    paintFrames(state, view, {0.5, 0.5004, 0.5008, 0.5012});
}
// Wall-clock time also counts work and waiting outside the main thread's CPU time, which is what a
// frame limit is about.
BENCHMARK(BM_CardGridFrame)->Arg(0)->Arg(1)->ArgName("compact")->Unit(benchmark::kMillisecond)->UseRealTime();

// The results grid itself: its own layout, painting only the rows in view.
void BM_ResultsGridFrame(benchmark::State& state) {
    auto& f = fixture();
    BrowserResultsModel model;
    std::vector<GridItem> items;
    items.reserve(f.cards.tiles.size());
    // Tiles are copied, not moved, because the fixture's cards serve the other benchmarks in the
    // same process.
    for (const auto& tile : f.cards.tiles) {
        GridItem item;
        item.card = tile;
        item.cardID = tile.plugin.id;
        items.push_back(std::move(item));
    }
    model.setGrid(std::move(items));
    PluginTileDelegate delegate({*f.store, *f.loader, *f.confirmations, f.pasteboard, model}, {});
    TileGridView view(model, delegate);
    // The compact form is set on the view here; unlike in BM_CardGridFrame, no card width or
    // artwork height is given to the delegate.
    view.setCompact(state.range(0) != 0);
    view.resize(1320 - 260, 840 - 120);
    view.show();
    QCoreApplication::processEvents();
    auto* bar = view.verticalScrollBar();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The same four positions as in the other two benchmarks, so that their frame times can be
    // compared.
    const std::vector<double> positions{0.5, 0.5004, 0.5008, 0.5012};
    for (double position : positions) {
        bar->setValue(static_cast<int>(bar->maximum() * position));
        view.viewport()->render(&frame);
        settle(*f.loader);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        bar->setValue(static_cast<int>(bar->maximum() * positions[next++ % positions.size()]));
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ResultsGridFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("compact")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ListRowsFrame(benchmark::State& state) {
    auto& f = fixture();
    // f.rows is both the delegate's entry source and the view's model, so an index from the view
    // leads to the matching entry.
    PluginRowDelegate delegate({*f.store, *f.loader, f.pasteboard, f.rows}, {});
    delegate.setCompact(state.range(0) != 0);
    QListView view;
    view.setUniformItemSizes(true);
    view.setItemDelegate(&delegate);
    view.setModel(&f.rows);
    paintFrames(state, view, {0.5, 0.5004, 0.5008, 0.5012});
}
BENCHMARK(BM_ListRowsFrame)->Arg(0)->Arg(1)->ArgName("compact")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Applies only when the variable is unset or empty, so another platform can be chosen from
    // outside.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program here, before the first benchmark spends time building the
    // fixture.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
