#pragma once
// The drop target for files dragged in from the file manager: it takes only drags that carry local
// file addresses, tells its view while a drag hovers, and hands the files, in drag order, to a
// receiver on the UI thread. Files are never moved (the copy action is proposed).

#include <QObject>
#include <filesystem>
#include <functional>
#include <vector>

class QMimeData;
class QWidget;

namespace qel {

class FileURLDrop : public QObject {
    Q_OBJECT
public:
    using Receive = std::function<bool(const std::vector<std::filesystem::path>&)>;
    // Watches the widget's drag events; `targetChanged` may be empty.
    FileURLDrop(QWidget* target, std::function<void(bool)> targetChanged, Receive receive);

    // True when the drag carries at least one local file.
    static bool validate(const QMimeData* data);
    // The local files of a drag, in order; other addresses are left out, repeats kept.
    static std::vector<std::filesystem::path> loadFiles(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> targetChanged_;
    Receive receive_;
};

} // namespace qel
