#include "support/sim/SimulatedTextRecognizer.h"

namespace qel::test::sim {

std::vector<platform::TextObservation>
SimulatedTextRecognizer::recognize(const platform::Image& image, const platform::TextRequest& request,
                                   std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::lock_guard lock(mutex_);
    ++calls_;
    last_ = request;
    if (failures_ != 0) {
        if (failures_ > 0)
            --failures_;
        throw platform::TextRecognitionError("text recognition failed");
    }
    std::vector<platform::TextObservation> out;
    if (image.isNull())
        return out;
    double w = image.width(), h = image.height();
    for (const auto& a : image.annotations()) {
        platform::Rect box{a.rect.x / w, 1.0 - a.rect.maxY() / h, a.rect.width / w, a.rect.height / h};
        if (request.minimumTextHeight && box.height < *request.minimumTextHeight)
            continue;
        auto it = misreadings_.find(a.text);
        out.push_back({it == misreadings_.end() ? a.text : it->second, a.confidence, box});
    }
    return out;
}

void SimulatedTextRecognizer::failNext(int times) {
    std::lock_guard lock(mutex_);
    failures_ = times;
}

void SimulatedTextRecognizer::misread(const std::string& drawn, const std::string& read) {
    std::lock_guard lock(mutex_);
    misreadings_[drawn] = read;
}

int SimulatedTextRecognizer::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

platform::TextRequest SimulatedTextRecognizer::lastRequest() const {
    std::lock_guard lock(mutex_);
    return last_;
}

} // namespace qel::test::sim
