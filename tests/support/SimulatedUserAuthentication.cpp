/*
 * Hands out authentication contexts that share one State with the object the test holds, so
 * scripted refusals and replies reach each context and its prompts stay readable after it is gone.
 * An evaluation records its prompt first, then either parks the reply callback for answer or takes
 * the next scripted reply. Both ways end in State::deliver, which picks the thread the callback
 * runs on.
 */
#include "support/SimulatedUserAuthentication.h"

#include <thread>

namespace qel::test {

using platform::AuthenticationError;
using platform::AuthenticationPolicy;
using platform::AuthenticationReply;

namespace {

class SimulatedContext final : public platform::AuthenticationContext {
public:
    SimulatedContext(std::shared_ptr<SimulatedUserAuthentication::State> state, std::size_t number)
        : state_(std::move(state)), number_(number) {}

    bool canEvaluate(AuthenticationPolicy policy, AuthenticationError* error) override {
        // Set even when the policy is refused: biometryType reports none until this context has
        // been asked once.
        asked_ = true;
        auto refusal = state_->refusals.find(policy);
        if (refusal == state_->refusals.end())
            return true;
        if (error)
            *error = refusal->second;
        return false;
    }

    platform::BiometryType biometryType() const override {
        return asked_ ? state_->biometry : platform::BiometryType::none;
    }

    void setFallbackTitle(const std::string& title) override { fallbackTitle_ = title; }

    void evaluate(AuthenticationPolicy policy, const std::string& reason, Reply reply) override {
        state_->prompts.push_back({policy, reason, fallbackTitle_, number_});
        if (state_->hold) {
            state_->open = std::move(reply);
            return;
        }
        AuthenticationReply answer{true, std::nullopt};
        if (!state_->script.empty()) {
            answer = state_->script.front();
            // Taken off before delivery, so a callback that starts another evaluation gets the
            // following reply.
            state_->script.pop_front();
        }
        state_->deliver(std::move(reply), std::move(answer));
    }

    void invalidate() override {
        // Counts contexts, not calls: invalidating one context twice adds 1.
        if (!invalidated_)
            ++state_->invalidated;
        invalidated_ = true;
    }

private:
    std::shared_ptr<SimulatedUserAuthentication::State> state_;
    std::size_t number_;
    std::optional<std::string> fallbackTitle_;
    bool asked_ = false;
    bool invalidated_ = false;
};

} // namespace

void SimulatedUserAuthentication::State::deliver(platform::AuthenticationContext::Reply reply,
                                                 AuthenticationReply answer) const {
    // The join means the callback has finished when deliver returns, on either path. A callback
    // that waits for the calling thread would therefore deadlock.
    if (otherThread)
        std::thread([reply = std::move(reply), answer = std::move(answer)] { reply(answer); }).join();
    else
        reply(std::move(answer));
}

std::unique_ptr<platform::AuthenticationContext> SimulatedUserAuthentication::makeContext() {
    return std::make_unique<SimulatedContext>(state_, ++state_->contexts);
}

bool SimulatedUserAuthentication::answer(AuthenticationReply reply) {
    if (!state_->open)
        return false;
    // The slot is emptied before delivery because the callback may open the next held prompt. The
    // explicit nullptr is needed since a moved-from callable need not be empty.
    auto open = std::move(state_->open);
    state_->open = nullptr;
    state_->deliver(std::move(open), std::move(reply));
    return true;
}

} // namespace qel::test
