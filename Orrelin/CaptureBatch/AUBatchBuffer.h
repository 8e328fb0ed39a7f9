#pragma once
// The pictures of a capture batch that are stored as files and wait for the next commit, in the
// order the batch took them, and what the batch knows about its library writes. Shared by the
// batch's main loop and its flush task, on the UI thread only.

#include "PluginCore/Model/PluginImage.h"

#include <QObject>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class AUBatchBuffer final : public QObject {
    Q_OBJECT

public:
    using Photos = std::vector<std::pair<std::string, PluginImage>>;

    // Replaces a waiting picture of the same plug-in in its place, else appends.
    void put(const std::string& pluginID, PluginImage image);

    Photos photos;
    // A commit could not save the library.
    bool failed = false;

    // Library writes handed over by commits whose outcome has not come back yet.
    int writesPending() const { return writesPending_; }
    void writeStarted() { ++writesPending_; }
    void writeEnded();

signals:
    void writesSettled();

private:
    int writesPending_ = 0;
};

// A picture file could not be stored, or the automatic progress could not be saved.
class AUBatchStorageFailure : public std::runtime_error {
public:
    explicit AUBatchStorageFailure(const std::string& message)
        : std::runtime_error("Bilddatei konnte nicht gespeichert werden: " + message), message_(message) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

} // namespace qel
