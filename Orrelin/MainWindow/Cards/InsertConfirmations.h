#pragma once
// Which plug-ins were inserted moments ago: after each successful insert the plug-in counts as
// confirmed for 3 seconds, so their cards can say "Eingesetzt".

#include "Orrelin/Store/StoreServices.h"
#include "Orrelin/Support/Scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qel {

class InsertConfirmations {
public:
    InsertConfirmations(InsertController& controller, Scheduler& scheduler);
    ~InsertConfirmations();
    InsertConfirmations(const InsertConfirmations&) = delete;
    InsertConfirmations& operator=(const InsertConfirmations&) = delete;

    bool confirmed(const std::vector<Plugin>& plugins) const;
    // Called whenever a confirmation comes or goes, and when the controller's state changes.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    static constexpr auto shownFor = std::chrono::seconds(3);

private:
    void controllerChanged();

    InsertController& controller_;
    Scheduler& scheduler_;
    std::size_t observation_;
    bool wasBusy_ = false;
    std::uint64_t generation_ = 0;
    std::map<std::string, std::uint64_t> confirmed_; // plug-in id -> generation of its confirmation
    std::map<std::uint64_t, Scheduler::TimerID> resets_;
    std::function<void()> onChange_;
};

} // namespace qel
