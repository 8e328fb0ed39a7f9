#include "Platform/Linux/TesseractTextRecognizer.h"

#include <algorithm>
#include <leptonica/allheaders.h>
#include <map>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace qel::platform::linux_impl {

namespace {

// Interface text is small; Tesseract reads best at a few times the pixel height of a label.
constexpr int upscaleBelowHeight = 1200;

struct StopMonitor {
    tesseract::ETEXT_DESC desc;
    std::stop_token stop;
};

bool cancelled(void* cancelThis, int) {
    return static_cast<StopMonitor*>(cancelThis)->stop.stop_requested();
}

} // namespace

std::string TesseractTextRecognizer::languages(const std::vector<std::string>& tags) {
    static const std::map<std::string, std::string> names{
        {"de", "deu"}, {"en", "eng"}, {"fr", "fra"}, {"it", "ita"}, {"es", "spa"}};
    std::string out;
    for (const auto& tag : tags) {
        auto primary = tag.substr(0, tag.find_first_of("-_"));
        std::transform(primary.begin(), primary.end(), primary.begin(), ::tolower);
        auto it = names.find(primary);
        std::string name = it == names.end() ? primary : it->second;
        if (out.find(name) == std::string::npos)
            out += (out.empty() ? "" : "+") + name;
    }
    return out.empty() ? "eng" : out;
}

std::vector<TextObservation>
TesseractTextRecognizer::recognize(const Image& source, const TextRequest& request, std::stop_token stop) {
    if (stop.stop_requested())
        throw Cancelled();
    if (source.isNull())
        return {};
    int factor = source.height() < upscaleBelowHeight ? 2 : 1;
    Image image = factor > 1 ? source.scaled(source.width() * factor, source.height() * factor) : source;

    tesseract::TessBaseAPI api;
    std::vector<std::string> names, values;
    if (!request.languageCorrection) {
        // The word lists steer recognition towards dictionary words; without correction they stay off.
        for (const char* dawg : {"load_system_dawg", "load_freq_dawg", "load_punc_dawg", "load_number_dawg",
                                 "load_unambig_dawg", "load_bigram_dawg"}) {
            names.emplace_back(dawg);
            values.emplace_back("0");
        }
    }
    std::string path = dataPath_ ? dataPath_->string() : std::string();
    if (api.Init(dataPath_ ? path.c_str() : nullptr, languages(request.languages).c_str(),
                 tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        throw TextRecognitionError("Tesseract could not load its language data");
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);

    // Grey on white: premultiplied pixels over a white ground.
    std::vector<unsigned char> grey(std::size_t(image.width()) * image.height());
    const auto& px = image.pixels();
    for (std::size_t i = 0; i < grey.size(); ++i) {
        int a = px[i * 4 + 3];
        double r = px[i * 4] + (255 - a), g = px[i * 4 + 1] + (255 - a), b = px[i * 4 + 2] + (255 - a);
        grey[i] = static_cast<unsigned char>(std::clamp(0.299 * r + 0.587 * g + 0.114 * b, 0.0, 255.0));
    }
    api.SetImage(grey.data(), image.width(), image.height(), 1, image.width());
    api.SetSourceResolution(300);

    StopMonitor monitor;
    monitor.stop = stop;
    monitor.desc.cancel = cancelled;
    monitor.desc.cancel_this = &monitor;
    int status = api.Recognize(&monitor.desc);
    if (stop.stop_requested())
        throw Cancelled();
    if (status != 0)
        throw TextRecognitionError("Tesseract could not read the image");

    std::vector<TextObservation> out;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return out;
    double w = image.width(), h = image.height();
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text)
            continue;
        std::string line(text.get());
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
            continue;
        Rect box{left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h};
        out.push_back({line, it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, box});
    } while (it->Next(tesseract::RIL_TEXTLINE));
    api.End();
    if (request.minimumTextHeight)
        std::erase_if(out,
                      [&](const TextObservation& o) { return o.box.height < *request.minimumTextHeight; });
    return out;
}

} // namespace qel::platform::linux_impl
