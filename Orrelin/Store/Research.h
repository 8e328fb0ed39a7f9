#pragma once
// The store's research of public product pages: whether a lookup runs, its progress line and
// per-plug-in messages, the products waiting for the user's choice, the research reports, the
// plug-ins whose automatic product overview is under way, the last image lookup's report, and
// the bookkeeping of the running lookup and the overviews. Each published value has its own
// change signal, so a view that shows one follows it without reacting to the rest of the store.
// Lives on the UI thread.

#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Artwork/ImageLookupReport.h"
#include "PluginCore/Research/ProductResearchResult.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Web/WebProduct.h"

#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class ArtworkFallbackSession;

class Research final : public QObject {
    Q_OBJECT

public:
    using ResearchReports = std::map<std::string, std::shared_ptr<const ProductResearchResult>>;

    explicit Research(QObject* parent = nullptr) : QObject(parent) {}

    // Published; every assignment announces itself, also an unchanged value.
    bool lookingUp() const { return lookingUp_; }
    void setLookingUp(bool value);
    const std::string& lookupProgress() const { return lookupProgress_; }
    void setLookupProgress(std::string value);
    const std::map<std::string, std::string>& lookupMessages() const { return lookupMessages_; }
    void setLookupMessages(std::map<std::string, std::string> value);
    const std::map<std::string, std::vector<WebProduct>>& pendingProducts() const { return pendingProducts_; }
    void setPendingProducts(std::map<std::string, std::vector<WebProduct>> value);
    const ResearchReports& researchReports() const { return researchReports_; }
    void setResearchReports(ResearchReports value);
    const std::set<std::string>& overviewPluginIDs() const { return overviewPluginIDs_; }
    void setOverviewPluginIDs(std::set<std::string> value);
    const std::optional<ImageLookupReport>& imageLookupReport() const { return imageLookupReport_; }
    void setImageLookupReport(std::optional<ImageLookupReport> value);

    // The running lookup; the scan cancel stops it.
    const std::optional<TaskHandle>& lookupTask() const { return lookupTask_; }
    void setLookupTask(std::optional<TaskHandle> task) { lookupTask_ = std::move(task); }
    void cancelLookupTask() {
        if (lookupTask_)
            lookupTask_->cancel();
    }
    // When the automatic product overview was last tried per plug-in, and the download session
    // the overviews share.
    const std::map<std::string, Date>& overviewTried() const { return overviewTried_; }
    void setOverviewTried(std::map<std::string, Date> value) { overviewTried_ = std::move(value); }
    const std::shared_ptr<ArtworkFallbackSession>& overviewArtworkSession() const {
        return overviewArtworkSession_;
    }
    void setOverviewArtworkSession(std::shared_ptr<ArtworkFallbackSession> session) {
        overviewArtworkSession_ = std::move(session);
    }

signals:
    void lookingUpChanged();
    void lookupProgressChanged();
    void lookupMessagesChanged();
    void pendingProductsChanged();
    void researchReportsChanged();
    void overviewPluginIDsChanged();
    void imageLookupReportChanged();

private:
    bool lookingUp_ = false;
    std::string lookupProgress_;
    std::map<std::string, std::string> lookupMessages_;
    std::map<std::string, std::vector<WebProduct>> pendingProducts_;
    ResearchReports researchReports_;
    std::set<std::string> overviewPluginIDs_;
    std::optional<ImageLookupReport> imageLookupReport_;
    std::optional<TaskHandle> lookupTask_;
    std::map<std::string, Date> overviewTried_;
    std::shared_ptr<ArtworkFallbackSession> overviewArtworkSession_;
};

} // namespace qel
