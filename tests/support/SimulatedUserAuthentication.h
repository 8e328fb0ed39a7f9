#pragma once
// A scripted owner check. Each evaluation shows a "prompt" that the test can look at and answers
// with the next scripted reply (success when none is scripted); held prompts stay open until the
// test answers them. Replies can come from another thread, as the system's do.

#include "Platform/UserAuthentication.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedUserAuthentication final : public platform::UserAuthentication {
public:
    struct Prompt {
        platform::AuthenticationPolicy policy;
        std::string reason;
        // The fallback title the context carried when the prompt was shown.
        std::optional<std::string> fallbackTitle;
        std::size_t context = 0;
    };

    std::unique_ptr<platform::AuthenticationContext> makeContext() override;

    // The machine: its biometry and the policies that cannot be evaluated (with the reason given).
    void setBiometry(platform::BiometryType type) { state_->biometry = type; }
    void refuse(platform::AuthenticationPolicy policy, platform::AuthenticationError reason) {
        state_->refusals[policy] = std::move(reason);
    }

    // The user: the answers of the coming prompts, in order.
    void script(platform::AuthenticationReply reply) { state_->script.push_back(std::move(reply)); }
    static platform::AuthenticationReply failure(int code, std::string message = "simuliert") {
        return {false, platform::AuthenticationError{code, std::move(message)}};
    }
    // Prompts stay open until `answer` (instead of answering at once with the script).
    void holdPrompts(bool hold) { state_->hold = hold; }
    // Answers the open prompt; false when none is open.
    bool answer(platform::AuthenticationReply reply);
    // Replies come from a thread of their own.
    void replyFromOtherThread(bool other) { state_->otherThread = other; }

    const std::vector<Prompt>& prompts() const { return state_->prompts; }
    std::size_t contextsMade() const { return state_->contexts; }
    std::size_t contextsInvalidated() const { return state_->invalidated; }
    bool promptOpen() const { return static_cast<bool>(state_->open); }

    struct State {
        platform::BiometryType biometry = platform::BiometryType::touchID;
        std::map<platform::AuthenticationPolicy, platform::AuthenticationError> refusals;
        std::deque<platform::AuthenticationReply> script;
        bool hold = false;
        bool otherThread = false;
        std::vector<Prompt> prompts;
        std::size_t contexts = 0;
        std::size_t invalidated = 0;
        platform::AuthenticationContext::Reply open;
        void deliver(platform::AuthenticationContext::Reply reply,
                     platform::AuthenticationReply answer) const;
    };

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace qel::test
