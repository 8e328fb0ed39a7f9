// Renders the kit's controls, badges, artwork and symbols in both schemes and saves them for review under
// the build folder ("screenshots"); nothing is compared pixel by pixel.

#include "FakeArtworkStore.h"
#include "Orrelin/StyleKit/CategoryBadge.h"
#include "Orrelin/StyleKit/CategoryBadges.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/PluginArtworkPlaceholder.h"
#include "Orrelin/StyleKit/PluginListArtwork.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioMenuField.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "Orrelin/StyleKit/SubtypeChip.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace qel;

namespace {

const char* schemeName(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? "dark" : "light";
}

QWidget* row(std::initializer_list<QWidget*> widgets) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (auto* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return holder;
}

class Screenshots : public ::testing::TestWithParam<ColorScheme> {
protected:
    void SetUp() override {
        test::styleKitApplication();
        test::userDefaults().remove(StudioAppearance::key);
    }

    // Lays the page out, lets loads finish and saves it; returns the saved file.
    QString save(QWidget& page, const char* name, const QStringList& texts = {}) {
        desktop.set(GetParam());
        StudioAppearance::apply(&page, desktop);
        page.setAutoFillBackground(true);
        page.adjustSize();
        page.show();
        test::waitUntil([&] {
            for (auto* view : page.findChildren<PluginArtworkView*>())
                if (view->loading())
                    return false;
            return true;
        });
        QCoreApplication::processEvents();
        const QString file = test::screenshotFolder() +
                             QStringLiteral("/%1-%2.png")
                                 .arg(QString::fromUtf8(name), QString::fromUtf8(schemeName(GetParam())));
        EXPECT_TRUE(test::saveScreenshot(page, file, texts));
        return file;
    }

    test::SimulatedSystemAppearance desktop;
};

} // namespace

TEST_P(Screenshots, FormControls) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto maker = std::make_shared<QString>(QStringLiteral("FabFilter"));
    auto select = std::make_shared<StudioSelect<QString>>(
        QStringLiteral("Hersteller"),
        Binding<QString>{[maker] { return *maker; }, [maker](const QString& v) { *maker = v; }}, *maker,
        std::vector<StudioSelectChoice<QString>>{
            {QStringLiteral("Alle Hersteller"), QStringLiteral("Alle Hersteller")},
            {QStringLiteral("FabFilter"), QStringLiteral("FabFilter")}});
    auto* menu = new QMenu(&page);
    menu->addAction(QStringLiteral("Name"));
    column->addWidget(row({new StudioSelectWidget(select),
                           new StudioMenuField(QStringLiteral("Sortierung"), QStringLiteral("Name"), menu)}));

    auto* empty = new QLineEdit;
    empty->setPlaceholderText(QStringLiteral("Plugins suchen"));
    auto* filled = new QLineEdit(QStringLiteral("Pro-Q"));
    auto* compact = new QLineEdit;
    compact->setPlaceholderText(QStringLiteral("Kompakt"));
    column->addWidget(new StudioSearchFieldWidget(empty, false, QStringLiteral("Suche leeren")));
    column->addWidget(row({new StudioSearchFieldWidget(filled, false, QStringLiteral("Suche leeren")),
                           new StudioSearchFieldWidget(compact, true, QStringLiteral("Suche leeren"))}));
    auto* text = new StudioTextField(false);
    text->lineEdit()->setText(QStringLiteral("Mastering-Kette"));
    column->addWidget(text);

    auto view = std::make_shared<int>(1);
    auto picker = std::make_shared<StudioSegmentedPicker<int>>(
        QStringLiteral("Ansicht"),
        Binding<int>{[view] { return *view; }, [view](const int& v) { *view = v; }},
        std::vector<StudioSegmentedPicker<int>::Option>{{0, QStringLiteral("Raster"), std::nullopt},
                                                        {1, QStringLiteral("Liste"), std::nullopt},
                                                        {2, QStringLiteral("Suche"), "magnifyingglass"}});
    column->addWidget(new StudioSegmentedPickerWidget(picker));

    auto* disabled = new StudioPrimaryButton(QStringLiteral("Scan starten"));
    disabled->setEnabled(false);
    column->addWidget(row({new StudioPrimaryButton(QStringLiteral("Einfügen")), disabled}));

    auto* body = new QLabel(QStringLiteral("Die Ordner dieser Bibliothek."));
    column->addWidget(new InlineSection(QStringLiteral("Ordner"), 3, body));
    page.resize(520, 10);
    EXPECT_TRUE(
        QFileInfo::exists(save(page, "controls",
                               {QString::fromUtf8("Scan starten"), QString::fromUtf8("Mastering-Kette"),
                                QString::fromUtf8("Einfügen")})));
}

TEST_P(Screenshots, BadgesChipsAndRatings) {
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    column->addWidget(new CategoryBadgesWidget(CategoryBadges(
        {"EQ", "Dynamik", "Harmonics", "Distortion", "Reverb", "Delay"}, Qt::AlignLeft,
        [](const std::string&) {}, false, std::string("+2"))));
    column->addWidget(new CategoryBadgesWidget(
        CategoryBadges({"Modulation", "Instrument", "MIDI", "Monitoring", "Restaurierung", "Analyse",
                        "Effekt", "System", "Granular"})));
    auto* tight =
        new CategoryBadgesWidget(CategoryBadges({"EQ", "Dynamik", "Reverb"}, Qt::AlignLeft, {}, true));
    tight->setFixedWidth(170);
    column->addWidget(tight);
    column->addWidget(row({new CategoryBadgeWidget(CategoryBadge("Reverb", true)),
                           new CategoryBadgeWidget(CategoryBadge("Reverb", true, true)),
                           new CategoryBadgeWidget(CategoryBadge("Delay", false, true))}));

    auto chip = [](std::size_t place, const char* title, bool circuit, bool active) {
        return new SubtypeChipWidget(SubtypeChip(
            {place, QString::fromUtf8(title), circuit, QStringLiteral("Erklärung")}, active, [] {}));
    };
    column->addWidget(
        row({chip(0, "Kompressor", false, true), chip(7, "FET", true, false), chip(10, "Vari-Mu", true, true),
             chip(11, "Parametrisch", false, false), chip(14, "Konsole", false, true)}));

    auto* hovering = new StarRatingWidget(StarRating(2, 16, true, {}));
    hovering->rating().enter(4);
    column->addWidget(row({new StarRatingWidget(StarRating(3, 16, false, {})), hovering,
                           new StarRatingWidget(StarRating(std::nullopt, 12, true, {}))}));
    column->addWidget(row({new FormatLabel(QStringLiteral("AU")), new FormatLabel(QStringLiteral("VST3")),
                           new FormatLabel(QStringLiteral("AAX"))}));
    page.resize(560, 10);
    EXPECT_TRUE(QFileInfo::exists(save(page, "badges")));
}

TEST_P(Screenshots, Artwork) {
    test::TempDir folder;
    test::FakeArtworkStore store(folder.path());
    auto pluginWith = [&](const std::string& id, const std::string& name, std::optional<QColor> color,
                          std::vector<std::string> categories) {
        Plugin p;
        p.id = id;
        p.name = name;
        p.manufacturer = "Studio";
        if (color) {
            store.writePicture(id + ".png", QSize(640, 400), *color);
            PluginDetails details;
            details.images = std::vector<PluginImage>{PluginImage(id + ".png")};
            store.detailsByID[id] = details;
        }
        store.categoriesByID[id] = std::move(categories);
        return p;
    };
    auto cover = pluginWith("cover", "Pro-Q 3", QColor(0x2A, 0x7F, 0xB8), {"EQ"});
    auto warm = pluginWith("warm", "Tube Comp", QColor(0xD0, 0x70, 0x20), {"Dynamik"});
    auto none = pluginWith("none", "Space Hall", std::nullopt, {"Reverb"});
    auto bare = pluginWith("bare", "Mystery", std::nullopt, {});

    QWidget page;
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(14);
    auto* plain = new PluginArtworkView(store, PluginArtwork(cover, 180));
    auto* backdrop = new PluginArtworkView(store, PluginArtwork(cover, 180, false, true));
    auto* lifted = new PluginArtworkView(store, PluginArtwork(warm, 180, false, true, true));
    for (auto* w : {plain, backdrop, lifted})
        w->setFixedWidth(240);
    grid->addWidget(plain, 0, 0);
    grid->addWidget(backdrop, 0, 1);
    grid->addWidget(lifted, 0, 2);
    auto* placeholderLarge = new PluginArtworkView(store, PluginArtwork(none, 180));
    auto* placeholderMedium = new PluginArtworkView(store, PluginArtwork(bare, 100));
    auto* placeholderSmall = new PluginArtworkView(store, PluginArtwork(none, 60));
    for (auto* w : {placeholderLarge, placeholderMedium, placeholderSmall})
        w->setFixedWidth(240);
    grid->addWidget(placeholderLarge, 1, 0);
    grid->addWidget(placeholderMedium, 1, 1, Qt::AlignTop);
    grid->addWidget(placeholderSmall, 1, 2, Qt::AlignTop);
    grid->addWidget(row({new PluginListArtworkWidget(store, PluginListArtwork(cover, false, {}, {})),
                         new PluginListArtworkWidget(store, PluginListArtwork(warm, true, {}, {})),
                         new PluginListArtworkWidget(store, PluginListArtwork(none, false, {}, {}))}),
                    2, 0, 1, 3);
    const auto file = save(page, "artwork");
    EXPECT_EQ(backdrop->rendered().content, PluginArtwork::Content::picture);
    EXPECT_TRUE(backdrop->rendered().drawsBackdrop);
    EXPECT_EQ(placeholderLarge->rendered().content, PluginArtwork::Content::placeholder);
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Every symbol the table draws, at the size cards use and at a large size, each above its name.
TEST_P(Screenshots, Symbols) {
    QWidget page;
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(14);
    const QColor ink = Studio::primaryText.resolve(GetParam());
    const QColor muted = Studio::muted.resolve(GetParam());
    const int columns = 6;
    const QStringList names = SymbolIcons::names();
    for (int i = 0; i < names.size(); ++i) {
        const std::string name = names[i].toStdString();
        auto* cell = new QWidget;
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        auto* symbols = new QLabel;
        QPixmap pair(QSize(80, 40) * 2);
        pair.setDevicePixelRatio(2);
        pair.fill(Qt::transparent);
        {
            QPainter painter(&pair);
            painter.setRenderHint(QPainter::Antialiasing);
            SymbolIcons::paint(painter, QRectF(8, 12, 16, 16), name, ink);
            SymbolIcons::paint(painter, QRectF(36, 2, 36, 36), name, ink, QFont::DemiBold);
        }
        symbols->setPixmap(pair);
        symbols->setAlignment(Qt::AlignCenter);
        // A break may follow each dot, so long names wrap instead of being cut off.
        auto* label = new QLabel(QString(names[i]).replace(QChar(u'.'), QStringLiteral(".\u200B")));
        label->setFont(Studio::font(10));
        label->setStyleSheet(QStringLiteral("color: %1").arg(muted.name()));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(150);
        label->setWordWrap(true);
        stack->addWidget(symbols);
        stack->addWidget(label);
        grid->addWidget(cell, i / columns, i % columns);
    }
    EXPECT_TRUE(QFileInfo::exists(save(page, "symbols",
                                       {QString::fromUtf8("cpu"), QString::fromUtf8("bolt"),
                                        QString::fromUtf8("key"), QString::fromUtf8("waveform")})));
}

INSTANTIATE_TEST_SUITE_P(Schemes, Screenshots, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& testInfo) {
                             return std::string(schemeName(testInfo.param));
                         });
