/*
 * Puts the catalogue blocks of one plug-in on screen so that tests can drive them through real
 * widgets. showBlocks opens the inspector, binds a CatalogueBlocks to its draft and stacks the
 * four block widgets in a page. A test then enters text with type and compares the result with
 * stored. The model's changed signal tells the blocks about draft changes, and requested addresses
 * collect in opened.
 */
#pragma once
// The value section's blocks over a real inspector and store, in a window of their own: the draft
// is the inspector's, and every save goes through the inspector into the store.

#include "../InspectorTesting.h"
#include "Orrelin/PluginInspector/Catalogue/CatalogueBlocks.h"
#include "Orrelin/PluginInspector/Catalogue/ComparisonPriceBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/ImageSourcesBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/OwnImagesBlockView.h"
#include "Orrelin/PluginInspector/Catalogue/ProductResearchBlockView.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace qel::test {

// Encodes a checkerboard of 20 pixel squares: pixel (0, 0) has an even sum and gets 0xffe0a040,
// pixel (20, 0) an odd one and gets 0xff203040.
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

class CatalogueTest : public InspectorTest {
protected:
    CatalogueTest() { styleKitApplication(); }

    ~CatalogueTest() override {
        // The page owns the block widgets through its layout, so it goes first, while the blocks
        // behind them still exist.
        page.reset();
        blocks.reset();
    }

    // The blocks for the plug-in, shown; the appearance step has run.
    CatalogueBlocks& showBlocks(const Plugin& plugin) {
        // The old blocks' callbacks refer to the previous model, so they go before show is called.
        page.reset();
        blocks.reset();
        PluginInspector& model = show(plugin);
        blocks = std::make_unique<CatalogueBlocks>(
            *store, plugin,
            Binding<PluginDetails>{[&model] { return model.draft(); },
                                   [&model](const PluginDetails& draft) { model.setDraft(draft); }},
            [&model] { model.persist(); });
        blocks->state().openAddress = [this](const std::string& url) { opened.push_back(url); };
        // With the blocks as context object, Qt drops the connection when they are destroyed.
        QObject::connect(&model, &PluginInspector::changed, blocks.get(), &CatalogueBlocks::draftChanged);
        page = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(page.get());
        layout->addWidget(blocks->priceBlock());
        layout->addWidget(blocks->researchBlock());
        layout->addWidget(blocks->sourcesBlock());
        layout->addWidget(blocks->ownImagesBlock());
        page->resize(620, 900);
        page->show();
        blocks->appeared();
        QCoreApplication::processEvents();
        return *blocks;
    }

    // Replaces the field's text as the user does, key by key.
    static void type(QLineEdit* field, const QString& text) {
        // Real key events make the field emit textEdited, which setText would not.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Reads the store, not the draft, so an unsaved edit does not show here.
    PluginDetails stored(const Plugin& plugin) const { return store->document().details(plugin.id); }

    std::unique_ptr<CatalogueBlocks> blocks;
    std::unique_ptr<QWidget> page;
    std::vector<std::string> opened;
};

} // namespace qel::test
