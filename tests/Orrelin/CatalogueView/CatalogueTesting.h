#pragma once
// The value section with its price, research and picture blocks over a real inspector and store,
// in a window of its own: the draft is the inspector's, and every save goes through the inspector
// into the store.

#include "Orrelin/CatalogueView/CatalogueBlockViews.h"
#include "Orrelin/CatalogueView/CatalogueImages.h"
#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/CatalogueView.h"
#include "Orrelin/CatalogueView/ComparisonPriceBlockView.h"
#include "Orrelin/CatalogueView/ImageSourcesBlockView.h"
#include "Orrelin/CatalogueView/OwnImagesBlockView.h"
#include "Orrelin/CatalogueView/ProductResearchBlockView.h"
#include "Orrelin/PluginInspector/InspectorTesting.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace qel::test {

inline std::string pictureBytes(int width = 400, int height = 300, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x / 20 + y / 20) % 2) ? 0xff203040 : 0xffe0a040);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The section's blocks as the tests reach them.
struct CatalogueBlocksOnScreen {
    CatalogueView& view;

    CatalogueState& state() const { return CatalogueState::of(view.model()); }
    CatalogueImages& images() const { return CatalogueBlockViews::images(view.model()); }
    ComparisonPriceBlockView* priceBlock() const { return view.findChild<ComparisonPriceBlockView*>(); }
    ProductResearchBlockView* researchBlock() const { return view.findChild<ProductResearchBlockView*>(); }
    ImageSourcesBlockView* sourcesBlock() const { return view.findChild<ImageSourcesBlockView*>(); }
    OwnImagesBlockView* ownImagesBlock() const { return view.findChild<OwnImagesBlockView*>(); }
};

class CatalogueTest : public InspectorTest {
protected:
    CatalogueTest() {
        styleKitApplication();
        userDefaults().remove(StudioAppearance::key);
    }

    ~CatalogueTest() override {
        blocks.reset();
        page.reset();
    }

    // The value section with these blocks for the plug-in, shown as the inspector shows it; the
    // appearance step has run.
    CatalogueBlocksOnScreen& showBlocks(const Plugin& plugin) {
        blocks.reset();
        page.reset();
        PluginInspector& model = show(plugin);
        page = std::make_unique<QWidget>();
        StudioAppearance::apply(page.get(), desktop);
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page.get());
        auto* view = new CatalogueView(
            *store,
            CatalogueInputs{plugin, [&model] { return model.draft(); },
                            [&model](PluginDetails draft) { model.setDraft(std::move(draft)); },
                            [&model] { model.persist(); }},
            CatalogueBlockViews::factories(nullptr,
                                           [this](const std::string& url) { opened.push_back(url); }));
        QObject::connect(&model, &PluginInspector::changed, &view->model(), &CatalogueViewModel::update);
        layout->addWidget(view);
        page->resize(620, 1400);
        page->show();
        QCoreApplication::processEvents();
        blocks = std::make_unique<CatalogueBlocksOnScreen>(CatalogueBlocksOnScreen{*view});
        return *blocks;
    }

    // Replaces the field's text as the user does, key by key.
    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    PluginDetails stored(const Plugin& plugin) const { return store->document().details(plugin.id); }

    SimulatedSystemAppearance desktop;
    std::unique_ptr<CatalogueBlocksOnScreen> blocks;
    std::unique_ptr<QWidget> page;
    std::vector<std::string> opened;
};

} // namespace qel::test
