#pragma once
// The store's notices and problems: the status line, the failure the main window shows as an
// alert, the drop notice and the marker of a name just copied. Each value has its own change
// signal, so a view that shows one follows it without reacting to the rest of the store. Lives
// on the UI thread.

#include <QObject>
#include <optional>
#include <string>

namespace qel {

class Scheduler;

// A failure the main window shows as an alert until the user dismisses it.
struct StoreProblem {
    std::string title;
    std::string message;
    bool operator==(const StoreProblem&) const = default;
};

class Notices final : public QObject {
    Q_OBJECT

public:
    explicit Notices(Scheduler& scheduler, QObject* parent = nullptr)
        : QObject(parent), scheduler_(scheduler) {}

    // Every assignment announces itself, also an unchanged value.
    const std::string& status() const { return status_; }
    void setStatus(std::string value);
    const std::optional<StoreProblem>& problem() const { return problem_; }
    void setProblem(std::optional<StoreProblem> value);
    // The alert's title; "Aktion nicht möglich" without a problem.
    std::string problemTitle() const;
    // A message becomes a problem with the standard title; no message clears the problem.
    void setError(std::optional<std::string> message);
    const std::optional<std::string>& dropNotice() const { return dropNotice_; }
    void setDropNotice(std::optional<std::string> value);
    const std::optional<std::string>& copiedID() const { return copiedID_; }
    void setCopiedID(std::optional<std::string> value);
    // Shows the text as the drop notice and clears it 2.6 s later unless another text replaced it.
    void showDropNotice(const std::string& text);
    // Marks the text as just copied and clears the marker 2 s later unless another replaced it.
    void markCopied(const std::string& text);

signals:
    void statusChanged();
    void problemChanged();
    void dropNoticeChanged();
    void copiedIDChanged();

private:
    Scheduler& scheduler_;
    std::string status_ = "Bereit für den ersten Scan";
    std::optional<StoreProblem> problem_;
    std::optional<std::string> dropNotice_;
    std::optional<std::string> copiedID_;
};

} // namespace qel
