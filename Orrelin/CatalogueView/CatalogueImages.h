#pragma once
// The two ways a picture enters the plug-in's gallery from the value section: downloaded from a
// public web address (also the take-over of a research suggestion's picture) and imported from a
// file the user chooses. Both store a PNG in the library's "Images" folder, add it to the draft and
// save; a failure becomes the store's problem and leaves the draft as it was. UI thread.

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace qel {

class CatalogueState;
struct URL;

class CatalogueImages final : public QObject {
    Q_OBJECT
public:
    explicit CatalogueImages(CatalogueState& state, QObject* parent = nullptr);

    // Starts the download and returns at once; nothing for an address that is not public https
    // or while a download runs.
    void loadImage(const std::string& address, const std::optional<std::string>& page);
    // Asks for one picture file (PNG, JPEG, WebP, GIF) and imports it.
    void importImage();
    // The import of a chosen file, without the question.
    void importFile(const std::filesystem::path& file);

    // The open panel; a QFileDialog unless the host sets its own. None when the user cancels.
    std::function<std::optional<std::filesystem::path>()> chooseFile;

signals:
    // A download has ended, well or not.
    void loadFinished();

private:
    QCoro::Task<> download(URL url, std::string address, std::optional<std::string> page);

    CatalogueState& state_;
};

} // namespace qel
