#include "Orrelin/ProjectCheckView/FileURLDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace qel {

FileURLDrop::FileURLDrop(QWidget* target, std::function<void(bool)> targetChanged, Receive receive)
    : QObject(target), targetChanged_(std::move(targetChanged)), receive_(std::move(receive)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileURLDrop::validate(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    for (const auto& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

std::vector<std::filesystem::path> FileURLDrop::loadFiles(const QMimeData* data) {
    std::vector<std::filesystem::path> files;
    if (!data)
        return files;
    for (const auto& url : data->urls())
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    return files;
}

bool FileURLDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!validate(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        if (targetChanged_)
            targetChanged_(true);
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (targetChanged_)
            targetChanged_(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (targetChanged_)
            targetChanged_(false);
        if (!validate(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Taken at once; the receiver runs after the drag has ended.
        auto files = loadFiles(drop->mimeData());
        QPointer<FileURLDrop> self(this);
        QTimer::singleShot(0, this, [self, files = std::move(files)] {
            if (self && self->receive_)
                self->receive_(files);
        });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qel
