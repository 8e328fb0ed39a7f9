#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "StyleKitTesting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace qel;

namespace {

// A selection that counts the writes it gets.
struct CountedSelection {
    QString value;
    int writes = 0;
    Binding<QString> binding() {
        return {[this] { return value; },
                [this](const QString& v) {
                    value = v;
                    ++writes;
                }};
    }
};

std::vector<StudioSelectChoice<QString>> choices(std::initializer_list<const char*> titles) {
    std::vector<StudioSelectChoice<QString>> list;
    for (auto* title : titles)
        list.push_back({QString::fromUtf8(title), QString::fromUtf8(title)});
    return list;
}

// Pixels covered more than `threshold` of the way.
int inkedPixels(const QImage& image, int threshold = 0) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > threshold;
    return inked;
}

class StudioControls : public ::testing::Test {
protected:
    void SetUp() override { test::styleKitApplication(); }
};

} // namespace

TEST_F(StudioControls, MakerNamesAreShownVerbatimAndEveryOtherTextIsLocalised) {
    CountedSelection selection{QStringLiteral("Alle Hersteller")};
    StudioSelect<QString> makers(QStringLiteral("Hersteller"), selection.binding(),
                                 QStringLiteral("Alle Hersteller"),
                                 choices({"Alle Hersteller", "Einstellungen", "FabFilter"}));
    EXPECT_EQ(makers.displayValue(), localized(QStringLiteral("Alle Hersteller")));
    auto items = makers.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].label, QStringLiteral("Einstellungen")); // a maker, even when it reads like a word

    StudioSelect<QString> maker(QStringLiteral("Hersteller"), selection.binding(),
                                QStringLiteral("Einstellungen"), {});
    EXPECT_EQ(maker.displayValue(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(maker.accessibilityLabel(), localized(QStringLiteral("Hersteller")));
    EXPECT_EQ(maker.accessibilityValue(), QStringLiteral("Einstellungen"));
}

TEST_F(StudioControls, ChoosingTheCheckedItemDoesNotWrite) {
    CountedSelection selection{QStringLiteral("AU")};
    StudioSelect<QString> format(QStringLiteral("Format"), selection.binding(), QStringLiteral("AU"),
                                 choices({"Alle Formate", "AU", "VST3"}));
    format.choose(1);
    EXPECT_EQ(selection.writes, 0);
    format.choose(2);
    EXPECT_EQ(selection.writes, 1);
    EXPECT_EQ(selection.value, QStringLiteral("VST3"));
    format.choose(7);
    EXPECT_EQ(selection.writes, 1);

    // A selection that matches no option checks nothing but still shows the caller's text.
    CountedSelection none{QStringLiteral("LV2")};
    StudioSelect<QString> other(QStringLiteral("Format"), none.binding(), QStringLiteral("LV2"),
                                choices({"AU"}));
    EXPECT_FALSE(other.items()[0].checked);
    EXPECT_EQ(other.displayValue(), QStringLiteral("LV2"));

    // The widget's menu does the same.
    auto model = std::make_shared<StudioSelect<QString>>(QStringLiteral("Format"), selection.binding(),
                                                         QStringLiteral("VST3"), choices({"AU", "VST3"}));
    StudioSelectWidget widget(model);
    std::unique_ptr<QMenu> menu(widget.buildMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[1]->trigger();
    EXPECT_EQ(selection.writes, 1);
    menu->actions()[0]->trigger();
    EXPECT_EQ(selection.value, QStringLiteral("AU"));
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("Format"));
}

TEST_F(StudioControls, ClickingTheSelectedSegmentWritesAgain) {
    int value = 2;
    int writes = 0;
    auto picker = std::make_shared<StudioSegmentedPicker<int>>(
        QStringLiteral("Ansicht"),
        Binding<int>{[&] { return value; },
                     [&](const int& v) {
                         value = v;
                         ++writes;
                     }},
        std::vector<StudioSegmentedPicker<int>::Option>{{1, QStringLiteral("Raster"), "square.grid.2x2"},
                                                        {2, QStringLiteral("Liste"), std::nullopt}});
    auto segments = picker->segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FALSE(segments[0].selected);
    EXPECT_TRUE(segments[1].selected);
    EXPECT_EQ(segments[0].symbol, std::optional<std::string>("square.grid.2x2"));
    EXPECT_EQ(segments[1].accessibilityLabel, QStringLiteral("Liste"));
    picker->choose(1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(value, 2);
    picker->choose(0);
    EXPECT_EQ(value, 1);

    StudioSegmentedPickerWidget widget(picker);
    widget.resize(200, 38);
    EXPECT_EQ(widget.segmentAt(QPoint(150, 19)), std::optional<std::size_t>(1));
    EXPECT_EQ(widget.segmentAt(QPoint(1, 1)), std::nullopt); // the track's padding
    EXPECT_EQ(widget.segmentRect(0).height(), 32);
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("Ansicht"));
}

TEST_F(StudioControls, TheSearchFieldOffersClearingForAnyCharacter) {
    auto* edit = new QLineEdit;
    StudioSearchFieldWidget field(edit, true, QStringLiteral("Suche leeren"));
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_TRUE(field.magnifyingGlass()->isVisible());
    edit->setText(QStringLiteral(" "));
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_FALSE(field.magnifyingGlass()->isVisible());
    EXPECT_EQ(field.clearButton()->accessibleName(), QStringLiteral("Suche leeren"));
    field.clearButton()->click();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(field.magnifyingGlass()->isVisible());
}

TEST_F(StudioControls, FieldSizesFollowTheSizeClass) {
    EXPECT_EQ(StudioFieldChrome::metrics(true), (StudioFieldChrome::Metrics{34, 10}));
    EXPECT_EQ(StudioFieldChrome::metrics(false), (StudioFieldChrome::Metrics{48, 14}));

    auto* compactEdit = new QLineEdit;
    StudioSearchFieldWidget compact(compactEdit, true, {});
    EXPECT_GE(compact.minimumHeight(), 34);
    EXPECT_EQ(compact.row()->contentsMargins().left(), 10);
    EXPECT_EQ(compactEdit->font().pixelSize(), 13);
    EXPECT_EQ(compactEdit->font().weight(), QFont::Normal);

    auto* regularEdit = new QLineEdit;
    StudioSearchFieldWidget regular(regularEdit, false, {});
    EXPECT_GE(regular.minimumHeight(), 48);
    EXPECT_EQ(regular.row()->contentsMargins().right(), 14);
    EXPECT_EQ(regularEdit->font().pixelSize(), 14);
    EXPECT_EQ(regularEdit->font().weight(), QFont::Medium);

    // The text field keeps the field font in the compact chrome too.
    StudioTextField text(true);
    EXPECT_EQ(text.minimumHeight(), 34);
    EXPECT_EQ(text.lineEdit()->font().pixelSize(), 14);
    EXPECT_EQ(text.lineEdit()->font().weight(), QFont::Medium);
}

TEST_F(StudioControls, PrimaryButtonsDimWhilePressedOnlyWhenEnabled) {
    const auto enabled = StudioPrimaryButtonStyle::look(true, false);
    EXPECT_EQ(enabled.text, Studio::onBrand);
    EXPECT_EQ(enabled.background, Studio::brandOrange);
    EXPECT_EQ(enabled.backgroundOpacity, 1.0);
    EXPECT_EQ(StudioPrimaryButtonStyle::look(true, true).backgroundOpacity, 0.8);
    const auto disabled = StudioPrimaryButtonStyle::look(false, true);
    EXPECT_EQ(disabled, StudioPrimaryButtonStyle::look(false, false));
    EXPECT_EQ(disabled.text, Studio::muted);
    EXPECT_EQ(disabled.background, Studio::raised);
    EXPECT_EQ(disabled.backgroundOpacity, 1.0);
}

TEST_F(StudioControls, InlineSectionHeadingsCarryTheCount) {
    EXPECT_EQ(InlineSection::heading(QStringLiteral("Ordner"), 3), QStringLiteral("Ordner \u00B7 3"));
    EXPECT_EQ(InlineSection::heading(QStringLiteral("Ordner"), 0), QStringLiteral("Ordner \u00B7 0"));
    InlineSection section(QStringLiteral("Ordner"), 12, new QWidget);
    EXPECT_EQ(section.headingLabel()->text(), QStringLiteral("Ordner \u00B7 12"));
    EXPECT_TRUE(section.headingLabel()->wordWrap());
}

TEST_F(StudioControls, HoverFadesUnlessMotionIsReduced) {
    using T = StudioHoverFeedback::Transition;
    EXPECT_EQ(StudioHoverFeedback::transition(true, false), (T{0.1, 200}));
    EXPECT_EQ(StudioHoverFeedback::transition(false, false), (T{0.0, 300}));
    EXPECT_EQ(StudioHoverFeedback::transition(true, true), (T{0.1, 0}));
    EXPECT_EQ(StudioHoverFeedback::transition(false, true), (T{0.0, 0}));

    QWidget target;
    target.resize(100, 40);
    target.show();
    auto* hover = StudioHoverFeedback::attach(&target, 10);
    EXPECT_TRUE(hover->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(hover->geometry(), target.rect());
    hover->setReduceMotion(true);
    hover->setHovered(true);
    EXPECT_DOUBLE_EQ(hover->opacity(), 0.1);
    hover->setHovered(false);
    EXPECT_DOUBLE_EQ(hover->opacity(), 0.0);

    hover->setReduceMotion(false);
    hover->setHovered(true);
    EXPECT_LT(hover->opacity(), 0.1);
    EXPECT_TRUE(test::waitUntil([&] { return hover->opacity() >= 0.0999; }));
    target.resize(120, 50);
    EXPECT_EQ(hover->geometry(), target.rect());
}

TEST_F(StudioControls, EverySymbolTheKitNamesIsDrawn) {
    const char* names[] = {"chevron.down", "xmark.circle.fill", "magnifyingglass", "star", "star.fill", "cpu",
                           "slider.horizontal.3", "dial.medium", "waveform.path", "bolt", "water.waves",
                           "repeat", "waveform", "pianokeys", "music.note.list", "headphones",
                           "chart.bar.xaxis", "gearshape", "arrow.turn.down.right",
                           // Named by the browser controls, the narrow library and the inspector.
                           "arrow.left.and.right", "checkmark.seal", "cpu.fill", "hifispeaker.2.fill",
                           "line.3.horizontal.decrease", "link", "list.bullet", "speaker.wave.2",
                           "square.and.pencil", "wrench.and.screwdriver", "xmark.circle",
                           // Named by the launcher's slot menus and editors.
                           "ellipsis", "plus", "chevron.up", "minus.circle", "info.circle",
                           // Named by the Quick Deck's mode bar and chain cards.
                           "hexagon", "questionmark"};
    for (auto* name : names)
        EXPECT_TRUE(SymbolIcons::has(name)) << name;
    // Every drawing in the table leaves ink, not only the ones listed above.
    for (const QString& name : SymbolIcons::names())
        EXPECT_GT(inkedPixels(SymbolIcons::image(name.toStdString(), 24, Qt::black)), 20)
            << name.toStdString();
    EXPECT_FALSE(SymbolIcons::has("no.such.symbol"));
}

TEST_F(StudioControls, FilledSymbolsCarryMoreInkThanTheirOutlines) {
    const std::pair<const char*, const char*> pairs[] = {{"cpu", "cpu.fill"},
                                                         {"xmark.circle", "xmark.circle.fill"},
                                                         {"checkmark.circle", "checkmark.circle.fill"},
                                                         {"plus.circle", "plus.circle.fill"},
                                                         {"lock.open", "lock.open.fill"}};
    for (const auto& [outline, filled] : pairs) {
        const int lined = inkedPixels(SymbolIcons::image(outline, 24, Qt::black), 128);
        const int solid = inkedPixels(SymbolIcons::image(filled, 24, Qt::black), 128);
        EXPECT_GT(solid, lined) << filled;
    }
}
