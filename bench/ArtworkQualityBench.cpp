// The usability check of 1,000 pictures of 1,000 × 1,000 pixels, as PNG (window captures, stored
// pictures) and as JPEG (web pictures): header, decode to the 64-pixel thumbnail and the judgement.

#include "Orrelin/Artwork/ArtworkQuality.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int side = 1000;
constexpr int pictures = 1000;
// Only 16 pictures are encoded and then reused in turn: 1000 is 62 × 16 + 8, so the first eight
// are checked 63 times and the others 62 times.
constexpr int distinct = 16;

// Distinct pictures with gradients, blocks and fine noise, so neither codec has it easy.
std::vector<std::string> encodedPictures(const char* format) {
    std::vector<std::string> out;
    for (int n = 0; n < distinct; ++n) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x) {
                // The mask keeps the noise within 0 to 15. For x = 1, y = 0, n = 0: 7919 >> 3 is
                // 989, and 989 & 15 is 13, so green becomes 13 while red and blue are 1.
                const int noise = ((x * 7919 + y * 104729 + n * 31) >> 3) & 15;
                row[x] = qRgb((x + n * 13) % 256, (y + noise) % 256, ((x ^ y) + n * 29) % 256);
            }
        }
        QPainter painter(&image);
        painter.fillRect(100 + n * 10, 200, 300, 240, QColor(20, 20, 30));
        // Painting has to be finished before the image is saved.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses. -1 leaves the quality to the codec.
        image.save(&buffer, format, format == std::string("JPEG") ? 85 : -1);
        out.push_back(bytes.toStdString());
    }
    return out;
}

void checkThousand(benchmark::State& state, const char* format) {
    // Encoding happens before the timed loop and is not part of the result.
    const std::vector<std::string> data = encodedPictures(format);
    std::size_t bytes = 0;
    for (auto _ : state) {
        int usable = 0;
        for (int i = 0; i < pictures; ++i) {
            const std::string& picture = data[std::size_t(i % distinct)];
            usable += qel::ArtworkQuality::isUsable(picture) ? 1 : 0;
            bytes += picture.size();
        }
        // One rejected picture fails the run, since a rejection could end sooner and flatter the
        // time.
        if (usable != pictures)
            state.SkipWithError("a generated picture was judged unusable");
        benchmark::DoNotOptimize(usable);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    // The rate is pictures per second; inverting it gives the time for one, so 1000 pictures in 2
    // s yield 0.002.
    state.counters["perPicture_ms"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pictures,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UsabilityOfThousandPNGPictures(benchmark::State& state) {
    checkThousand(state, "PNG");
}
void BM_UsabilityOfThousandJPEGPictures(benchmark::State& state) {
    checkThousand(state, "JPEG");
}
BENCHMARK(BM_UsabilityOfThousandPNGPictures)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UsabilityOfThousandJPEGPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object is built, which picks its platform plug-in then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
