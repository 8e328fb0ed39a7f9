#pragma once
// A recogniser that reads the texts a simulated renderer recorded in the image, so the pixels and the texts
// of a capture come from one scene. Misreadings and failures are scripted.

#include "Platform/TextRecognizer.h"

#include <map>
#include <mutex>

namespace qel::test::sim {

class SimulatedTextRecognizer final : public platform::TextRecognizer {
public:
    std::vector<platform::TextObservation> recognize(const platform::Image& image,
                                                     const platform::TextRequest& request,
                                                     std::stop_token stop) override;

    // The next `times` calls throw (times < 0: every call).
    void failNext(int times = 1);
    // A drawn text read as another.
    void misread(const std::string& drawn, const std::string& read);
    int calls() const;
    platform::TextRequest lastRequest() const;

private:
    mutable std::mutex mutex_;
    int failures_ = 0;
    int calls_ = 0;
    std::map<std::string, std::string> misreadings_;
    platform::TextRequest last_;
};

} // namespace qel::test::sim
