#pragma once
// The relocation's dialogs as message boxes and a file dialog. They need the widget application;
// without one nothing can be asked, which answers like a user who declines or cancels.

#include "Orrelin/Shell/RelocationPrompt.h"

namespace qel {

class WidgetRelocationPrompt final : public RelocationPrompt {
public:
    QCoro::Task<std::optional<std::size_t>> alert(Alert alert) override;
    QCoro::Task<std::optional<std::filesystem::path>> chooseApplication(ApplicationChoice choice) override;
};

} // namespace qel
