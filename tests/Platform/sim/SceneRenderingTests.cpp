#include "support/sim/SimulatedTextRecognizer.h"
#include "support/sim/SimulatedUiScene.h"

#include <gtest/gtest.h>

namespace qel::test::sim {
namespace {

using platform::TextRequest;

struct Rack {
    VirtualTime time;
    SimulatedUiScene scene{time};
    SimulatedTextRecognizer recogniser;
    std::uint32_t window = 0;

    Rack() {
        auto app = scene.app(5, "se.propellerheads.reason", "Reason");
        auto w = app.window("Rack", {100, 100, 400, 200});
        w.group("Device")
            .frame({110, 110, 380, 60})
            .paint({Rgba{40, 40, 40, 255}, {}, Rgba{230, 230, 230, 255}})
            .label("Mix Channel 1", Rect{120, 120, 200, 20}, 0.9f);
        w.staticText("Insert FX").frame({120, 180, 100, 40}).label("Insert FX");
        window = w.windowNumber();
    }
};

TEST(SceneRendering, TheRecogniserReadsTheTextsOfARenderedWindowWithTheirBoxes) {
    Rack r;
    auto image = r.scene.captureWindow(r.window, {}, {});
    ASSERT_EQ(image.width(), 400);
    ASSERT_EQ(image.height(), 200);
    // Ink where a label's letters are, the device's fill between them, the window's ground elsewhere.
    EXPECT_EQ(image.pixel(25, 30), (Rgba{230, 230, 230, 255}));
    EXPECT_EQ(image.pixel(200, 50), (Rgba{40, 40, 40, 255}));
    EXPECT_EQ(image.pixel(5, 195), (Rgba{236, 236, 236, 255}));

    auto texts = r.recogniser.recognize(image, {}, {});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Mix Channel 1");
    EXPECT_FLOAT_EQ(texts[0].confidence, 0.9f);
    // Normalised, origin at the bottom left: 20..220 across, 20..40 from the top of 200.
    EXPECT_NEAR(texts[0].box.x, 0.05, 1e-9);
    EXPECT_NEAR(texts[0].box.y, 0.8, 1e-9);
    EXPECT_NEAR(texts[0].box.width, 0.5, 1e-9);
    EXPECT_NEAR(texts[0].box.height, 0.1, 1e-9);
    EXPECT_EQ(texts[1].text, "Insert FX");

    TextRequest tall;
    tall.minimumTextHeight = 0.15;
    auto large = r.recogniser.recognize(image, tall, {});
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].text, "Insert FX");
}

TEST(SceneRendering, PreparingThePictureKeepsTheTextsInStep) {
    Rack r;
    auto image = r.scene.render(r.window, 2.0);
    ASSERT_EQ(image.width(), 800);
    ASSERT_EQ(image.annotations()[0].rect, (Rect{40, 40, 400, 40}));

    auto part = image.cropped({0, 0, 240, 400});
    ASSERT_EQ(part.annotations().size(), 2u);
    EXPECT_EQ(part.annotations()[0].rect, (Rect{40, 40, 200, 40})); // cut at the edge
    auto half = image.scaled(400, 200);
    EXPECT_EQ(half.annotations()[0].rect, (Rect{20, 20, 200, 20}));
    EXPECT_EQ(half.scale(), 1.0);
    auto flipped = image.flippedVertically();
    EXPECT_EQ(flipped.annotations()[0].rect, (Rect{40, 320, 400, 40}));
    EXPECT_EQ(flipped.pixel(5, 399), image.pixel(5, 0));
    auto grey = image.grey();
    EXPECT_EQ(grey.annotations(), image.annotations());
    auto p = grey.pixel(400, 100);
    EXPECT_TRUE(p.r == p.g && p.g == p.b);
    // A crop outside the picture is empty, not a fault.
    EXPECT_TRUE(image.cropped({900, 900, 10, 10}).isNull());
}

TEST(SceneRendering, DisplayCaptureDrawsEveryWindowAndHidesCoveredTexts) {
    Rack r;
    r.scene.app(6, "com.example.Cover", "Cover").window("Cover", {100, 170, 150, 100});
    auto shot = r.scene.captureDisplay(1, {}, {});
    EXPECT_EQ(shot.width(), 1920);
    std::vector<std::string> read;
    for (const auto& o : r.recogniser.recognize(shot, {}, {}))
        read.push_back(o.text);
    EXPECT_EQ(read, (std::vector<std::string>{"Mix Channel 1"}));
}

TEST(SceneRendering, CaptureAndRecognitionFailuresAreScripted) {
    Rack r;
    r.scene.failCapture(1, platform::CaptureError::Kind::permissionDenied);
    try {
        r.scene.captureWindow(r.window, {}, {});
        FAIL() << "capture should fail";
    } catch (const platform::CaptureError& e) {
        EXPECT_EQ(e.kind(), platform::CaptureError::Kind::permissionDenied);
    }
    auto image = r.scene.captureWindow(r.window, {}, {});
    EXPECT_THROW(r.scene.captureWindow(99, {}, {}), platform::CaptureError);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(r.scene.captureWindow(r.window, {}, stop.get_token()), platform::Cancelled);

    r.recogniser.failNext();
    EXPECT_THROW(r.recogniser.recognize(image, {}, {}), platform::TextRecognitionError);
    r.recogniser.misread("Insert FX", "lnsert FX");
    EXPECT_EQ(r.recogniser.recognize(image, {}, {})[1].text, "lnsert FX");
}

} // namespace
} // namespace qel::test::sim
