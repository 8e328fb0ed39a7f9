#pragma once
// The settings the store mirrors to the user defaults: whether web pictures replace stored ones,
// whether the automatic captures run, and the options a new scan starts with. Reading them writes
// nothing back; each has its own change signal. Lives on the UI thread.

#include "PluginCore/Scanning/ScanOptions.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <optional>

namespace qel {

class MirroredSettings final : public QObject {
    Q_OBJECT

public:
    explicit MirroredSettings(QSettings& preferences, QObject* parent = nullptr);

    // A boolean under the key. The native settings format keeps no types, so a stored boolean
    // comes back as the text "true" or "false"; any other value is no boolean.
    static std::optional<bool> storedBool(const QSettings& settings, const QString& key);

    // Every assignment writes the value and announces itself, also an unchanged value.
    bool replaceWebArtwork() const { return replaceWebArtwork_; }
    void setReplaceWebArtwork(bool value);
    bool automaticAUArtwork() const { return automaticAUArtwork_; }
    void setAutomaticAUArtwork(bool value);
    // Read from "defaultScanOptions", hybrid defaults when missing or unreadable, always with the
    // current `replaceWebArtwork`.
    ScanOptions defaultScanOptions() const;
    // Sets `replaceWebArtwork` from the options, then stores them; announces nothing by itself.
    void setDefaultScanOptions(const ScanOptions& options);
    // Says to the views that show the default options that they were written.
    void announceDefaultScanOptions() { emit defaultScanOptionsChanged(); }

signals:
    void replaceWebArtworkChanged();
    // `previous` is the value before the assignment.
    void automaticAUArtworkChanged(bool previous);
    void defaultScanOptionsChanged();

private:
    QSettings& preferences_;
    bool replaceWebArtwork_ = true;
    bool automaticAUArtwork_ = true;
};

} // namespace qel
