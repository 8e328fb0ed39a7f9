// The gallery in light and dark, saved for review under the build folder ("screenshots"): with
// pictures, on a picture with a review warning, without pictures, and the enlarged sheet. Nothing
// is compared pixel by pixel.

#include "GalleryTesting.h"
#include "Orrelin/PluginGallery/GalleryEnlargedSheet.h"
#include "Orrelin/PluginGallery/PluginGalleryView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "support/SimulatedSystemAppearance.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qel::test {
namespace {

// A plug-in window of sorts: a dark panel, a header strip and a row of knobs.
void writeInterface(const std::filesystem::path& file, QSize size, QColor tint, int knobs) {
    QImage picture(size, QImage::Format_ARGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 0, size.height());
    panel.setColorAt(0, tint.darker(260));
    panel.setColorAt(1, tint.darker(420));
    p.fillRect(picture.rect(), panel);
    p.fillRect(QRect(0, 0, size.width(), size.height() / 7), tint.darker(150));
    p.setPen(QColor(240, 240, 240));
    p.setFont(QFont(QStringLiteral("Sans"), size.height() / 16, QFont::Bold));
    p.drawText(QRect(16, 0, size.width(), size.height() / 7), Qt::AlignVCenter, QStringLiteral("COMP 3"));
    const qreal step = qreal(size.width()) / (knobs + 1);
    const qreal radius = std::min(step / 3, size.height() / 6.0);
    for (int i = 1; i <= knobs; ++i) {
        const QPointF centre(step * i, size.height() * 0.58);
        p.setPen(QPen(tint.lighter(140), 3));
        p.setBrush(QColor(30, 30, 34));
        p.drawEllipse(centre, radius, radius);
        p.drawLine(centre, centre + QPointF(radius * 0.6, -radius * 0.6));
    }
    p.end();
    picture.save(QString::fromStdString(file.string()));
}

class GalleryScreenshots : public GalleryTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        userDefaults().remove(StudioAppearance::key);
        desktop.set(GetParam());
        const auto images = folder / "Images";
        writeInterface(images / "a.png", {900, 520}, QColor(230, 120, 30), 4);
        writeInterface(images / "b.png", {640, 640}, QColor(60, 140, 220), 3);
        writeInterface(images / "c.png", {1200, 380}, QColor(120, 200, 90), 6);
        draft = detailsWithPictures(3);
        draft.images->at(0).page = "https://acme.example/comp-3";
        draft.images->at(1).reviewWarning = "Aktivierungsfenster erkannt";
    }

    std::unique_ptr<PluginGalleryView> galleryView(std::shared_ptr<PluginDetails> details, int index,
                                                   QWidget* parent) {
        PluginGalleryInputs in = inputs(200, 440);
        in.draft = [details] { return *details; };
        in.setDraft = [details](PluginDetails d) { *details = std::move(d); };
        in.persist = [] {};
        auto localGallery = std::make_unique<PluginGalleryView>(store, settings, std::move(in), desktop,
                                                                std::function<void(const URL&)>(), parent);
        localGallery->gallery().step(index);
        localGallery->setFixedWidth(420);
        return localGallery;
    }

    QString save(QWidget& widget, const char* name, const QStringList& texts) {
        widget.show();
        QCoreApplication::processEvents();
        const QString file =
            screenshotFolder() +
            QStringLiteral("/Gallery%1-%2.png")
                .arg(QString::fromUtf8(name), GetParam() == ColorScheme::dark ? "dark" : "light");
        EXPECT_TRUE(saveScreenshot(widget, file, texts));
        return file;
    }

    SimulatedSystemAppearance desktop;
};

class CanvasPage : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
    }
};

TEST_P(GalleryScreenshots, InspectorGalleries) {
    CanvasPage page;
    StudioAppearance::apply(&page, desktop);
    auto* row = new QHBoxLayout(&page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    std::vector<std::unique_ptr<PluginGalleryView>> galleries;
    galleries.push_back(galleryView(std::make_shared<PluginDetails>(draft), 0, &page));
    galleries.push_back(galleryView(std::make_shared<PluginDetails>(draft), 1, &page));
    galleries.push_back(galleryView(std::make_shared<PluginDetails>(), 0, &page));
    for (auto& shownGallery : galleries)
        row->addWidget(shownGallery.get(), 0, Qt::AlignTop);
    page.show();
    ASSERT_TRUE(waitUntil([&] {
        return std::none_of(galleries.begin(), galleries.end(),
                            [](auto& g) { return g->gallery().loading(); });
    }));
    const QString file =
        save(page, "Inspector",
             {QString::fromUtf8("1 / 3"), QString::fromUtf8("2 / 3"), QString::fromUtf8("Als Titelbild")});
    EXPECT_GT(QFileInfo(file).size(), 0);
    galleries.clear();
}

TEST_P(GalleryScreenshots, EnlargedSheet) {
    CanvasPage page;
    StudioAppearance::apply(&page, desktop);
    auto details = std::make_shared<PluginDetails>(draft);
    auto localGallery = galleryView(details, 0, &page);
    page.resize(420, 400);
    page.show();
    localGallery->gallery().openEnlarged();
    ASSERT_TRUE(localGallery->enlargedSheet());
    ASSERT_TRUE(waitUntil([&] { return !localGallery->gallery().loading(); }));
    const QString file = save(*localGallery->enlargedSheet(), "Enlarged",
                              {QString::fromUtf8("Comp 3"), QString::fromUtf8("Schliessen"),
                               QString::fromUtf8("Herstellerquelle öffnen")});
    EXPECT_GT(QFileInfo(file).size(), 0);
    localGallery.reset();
}

INSTANTIATE_TEST_SUITE_P(Schemes, GalleryScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
} // namespace qel::test
