// Screenshots for review of the browser controls and the saved-search sheet, light and dark.

#include "Orrelin/MainWindow/Browser/FilterFieldsView.h"
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"
#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/MainWindow/Search/SavedSearchEditorView.h"
#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandleView.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "support/SimulatedSystemAppearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;

namespace {

// A canvas-coloured panel with the column it resizes drawn in the surface colour.
class Panel : public QWidget {
public:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto scheme = StudioAppearance::scheme(this);
        painter.fillRect(rect(), Studio::canvas.resolve(scheme));
        if (column)
            painter.fillRect(QRect(0, 0, column->geometry().left(), height()),
                             Studio::surface.resolve(scheme));
    }
    QWidget* column = nullptr;
};

class BrowserControlsScreenshot : public test::StoreTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    QString file(const QString& name) const {
        return test::screenshotFolder() +
               QStringLiteral("/%1-%2.png").arg(name, GetParam() == ColorScheme::dark ? "dark" : "light");
    }
};

TEST_P(BrowserControlsScreenshot, SavesTheControlsAndTheSheet) {
    open();
    test::userDefaults().remove(StudioAppearance::key);
    test::SimulatedSystemAppearance desktop(GetParam());

    auto sort = Binding<std::string>::constant("Kategorie");
    auto search = Binding<QString>::constant("comp");
    std::set<std::string> categories{"EQ", "Dynamik"};
    FilterFieldsBindings bindings;
    bindings.selectedCategories = {[&] { return categories; }, [&](const auto& v) { categories = v; }};
    bindings.toggleCategory = [&](const std::string& name) {
        if (!categories.erase(name))
            categories.insert(name);
    };
    bindings.format = Binding<std::string>::constant("VST3");
    bindings.channels = Binding<PluginChannels::Filter>::constant(PluginChannels::Filter::multichannel);
    bindings.engine = Binding<ProToolsDSP::Filter>::constant(ProToolsDSP::Filter::all);

    Panel panel;
    panel.resize(720, 260);
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(0, 0, 16, 0);
    double width = 240;
    auto* handle = new SidebarResizeHandleView(
        {{[&] { return width; }, [&](const double& v) { width = v; }}, {}, 440, "Breite der Plugin-Liste"});
    row->addSpacing(236);
    row->addWidget(handle);
    panel.column = handle;
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(16, 16, 0, 16);
    controls->setSpacing(10);
    auto* input = new PluginSearchInputField(
        PluginSearchInput::browser("gallery", "Plugins, Hersteller oder Kategorien suchen", search, {}, {}),
        scheduler);
    controls->addWidget(new StudioSearchFieldWidget(input, false, "Suche löschen"));
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(new SortMenuButton(SortMenu(sort)));
    sortRow->addStretch(1);
    controls->addLayout(sortRow);
    controls->addWidget(new FilterFieldsView(bindings));
    controls->addStretch(1);
    row->addLayout(controls, 1);

    StudioAppearance::apply(&panel, desktop);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::saveScreenshot(panel, file("browser-controls"), {QString::fromUtf8("comp")}))
        << file("browser-controls").toStdString();

    PluginSearchCriteria criteria;
    criteria.query = "comp";
    criteria.categories = {"Dynamik"};
    SavedSearchEditorView sheet(*store, {std::nullopt, "EQ + DYN für Pro Tools", criteria}, &desktop);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        test::saveScreenshot(sheet, file("saved-search-editor"),
                             {QString::fromUtf8("Suche speichern"),
                              QString::fromUtf8("EQ + DYN für Pro Tools"), QString::fromUtf8("Speichern")}))
        << file("saved-search-editor").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, BrowserControlsScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
