#pragma once
// The state and actions of the "Kompatibilität & Aufräumen" window: the findings over the library's
// installed plug-ins with the kind the list is narrowed to, and the check of a folder of Live sets
// with its remembered folder and its cache file. It only reports; nothing here changes the library.

#include "PluginCore/Health/LibraryHealth.h"

#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace qel {

class Store;

class LibraryHealthViewModel final : public QObject {
    Q_OBJECT
public:
    using Kind = LibraryHealth::Finding::Kind;

    static constexpr const char* bookmarkKey = "healthAbletonFolderBookmark";
    static constexpr const char* folderNameKey = "healthAbletonFolderName";
    static constexpr const char* cacheFileName = "ableton-folder-cache.json";
    static constexpr std::uintmax_t cacheLimit = 32'000'000;

    // The inspection and the set scan; tests may hand in slower or failing ones.
    struct Services {
        std::function<std::vector<LibraryHealth::Finding>(const std::vector<Plugin>&)> inspect;
        std::function<LibraryHealth::AbletonRun(
            const std::filesystem::path&, const std::vector<Plugin>&, const std::vector<Plugin>&,
            const std::optional<LibraryHealth::AbletonCache>&, std::stop_token)>
            scanAbletonFolder;
    };

    LibraryHealthViewModel(Store& store, QSettings& preferences, Services services = {},
                           QObject* parent = nullptr);
    // A running set check ends with the window's content.
    ~LibraryHealthViewModel() override;

    // Inspects the library's plug-ins now and again whenever the list changes.
    void appear();
    // Recomputes the findings for the plug-ins; the latest list's findings win.
    void refreshFindings(std::vector<Plugin> plugins);

    const std::vector<LibraryHealth::Finding>& findings() const { return findings_; }
    std::optional<Kind> focus() const { return focus_; }
    bool checking() const { return checking_; }
    int count(Kind kind) const;
    std::vector<const LibraryHealth::Finding*> findings(Kind kind) const;
    // The kinds whose sections show: with findings, and the focused one alone when there is one.
    std::vector<Kind> shownKinds() const;
    bool libraryIsEmpty() const;

    // A tile: clicking it, whether it can be clicked, its number text.
    void pressTile(Kind kind);
    bool tileEnabled(Kind kind) const;
    QString tileNumber(Kind kind) const;

    // ---- The Live-set check
    enum class Controls { running, choose, recheck };
    Controls controls() const;
    // A folder from the chooser, or the remembered one again.
    void start(const std::filesystem::path& folder, bool full);
    void recheck(bool full);
    void cancel();
    // The chooser's own failure.
    void chooserFailed(const QString& description);

    const std::optional<LibraryHealth::AbletonUsage>& usage() const { return usage_; }
    const QString& directoryName() const { return directoryName_; }
    const QString& error() const { return error_; }
    bool scanning() const { return stop_.has_value(); }
    QByteArray bookmark() const;
    QString lastFolderName() const;
    std::filesystem::path cacheFile() const;

    // The texts of the result section, in order: the counters, the notes, then per status its line.
    static QString countersLine(const LibraryHealth::AbletonUsage& usage);

signals:
    void changed();

private:
    void finishScan(std::uint64_t run, std::optional<LibraryHealth::AbletonRun> result, bool cancelled);

    Store& store_;
    QSettings& preferences_;
    Services services_;
    std::vector<LibraryHealth::Finding> findings_;
    std::optional<Kind> focus_;
    bool checking_ = false;
    bool appeared_ = false;
    std::optional<std::vector<Plugin>> inspected_;
    std::uint64_t inspection_ = 0;
    std::optional<LibraryHealth::AbletonUsage> usage_;
    QString directoryName_;
    QString error_;
    std::optional<std::stop_source> stop_;
    std::uint64_t scanRun_ = 0;
    QString runFolderName_;
};

} // namespace qel
