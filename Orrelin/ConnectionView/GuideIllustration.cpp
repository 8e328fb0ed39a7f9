#include "Orrelin/ConnectionView/GuideIllustration.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "PluginCore/Insert/DAWGuideStep.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

namespace {

constexpr int maxWidth = 680;
constexpr int maxHeight = 310;

// The picture scaled to fit the box, with rounded corners.
QPixmap thumbnail(const QImage& image, QSize box, qreal ratio) {
    const QSize size = image.size().scaled(box, Qt::KeepAspectRatio);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    return pixmap;
}

} // namespace

std::optional<QString> GuideIllustration::imageURL(const std::string& id, const QString& bundleFolder) {
    if (bundleFolder.isEmpty() || id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    const QString path = bundleFolder + QLatin1Char('/') + QLatin1String(DAWGuideStep::imageFolder) +
                         QLatin1Char('/') + QString::fromStdString(id) + QLatin1Char('.') +
                         QLatin1String(DAWGuideStep::imageExtension);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<GuideIllustration> GuideIllustration::load(const std::string& id, const std::string& title,
                                                         const QString& bundleFolder) {
    const auto path = imageURL(id, bundleFolder);
    if (!path)
        return std::nullopt;
    QImageReader reader(*path);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return GuideIllustration{id, title, std::move(image)};
}

QSize GuideIllustration::previewSize(const std::optional<QSize>& visible) {
    if (!visible)
        return QSize(860, 600);
    return QSize(std::min(visible->width() - 48, 860), std::min(visible->height() - 70, 600));
}

GuideIllustrations::GuideIllustrations(const std::vector<std::string>& ids, const std::string& stepTitle,
                                       const QString& bundleFolder,
                                       std::function<void(const GuideIllustration&)> enlarge, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(10);
    const auto scheme = StudioAppearance::scheme(parent);
    for (const auto& id : ids) {
        auto illustration = GuideIllustration::load(id, stepTitle, bundleFolder);
        if (!illustration)
            continue;
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("illustration"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        button->setAccessibleName(localized(QStringLiteral("Screenshot vergrössern")) + QStringLiteral(", ") +
                                  localized(QString::fromStdString(stepTitle)));
        auto* inside = new QVBoxLayout(button);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(7);
        auto* picture = new QLabel(button);
        picture->setPixmap(thumbnail(illustration->image, QSize(maxWidth, maxHeight), devicePixelRatioF()));
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(picture, 0, Qt::AlignLeft);
        auto* captionRow = new QHBoxLayout;
        captionRow->setSpacing(4);
        auto* symbol = new QLabel(button);
        symbol->setPixmap(QPixmap::fromImage(SymbolIcons::image("arrow.up.left.and.arrow.down.right", 11,
                                                                Studio::muted.resolve(scheme), QFont::Normal,
                                                                devicePixelRatioF())));
        symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
        captionRow->addWidget(symbol);
        auto* caption = new QLabel(localized(QStringLiteral("Screenshot vergrössern")), button);
        caption->setFont(Studio::caption());
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(Studio::muted.resolve(scheme).name()));
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        captionRow->addWidget(caption);
        captionRow->addStretch();
        inside->addLayout(captionRow);
        const QSize thumb =
            illustration->image.size().scaled(QSize(maxWidth, maxHeight), Qt::KeepAspectRatio);
        button->setMinimumSize(std::max(thumb.width(), caption->sizeHint().width() + 20),
                               thumb.height() + 7 + caption->sizeHint().height());
        connect(button, &QPushButton::clicked, this, [enlarge, shown = *illustration] {
            if (enlarge)
                enlarge(shown);
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        buttons_.push_back(button);
    }
}

GuideImagePreview::GuideImagePreview(GuideIllustration illustration, QWidget* parent)
    : QDialog(parent), illustration_(std::move(illustration)) {
    setObjectName(QStringLiteral("guideImagePreview"));
    setWindowTitle(localized(QString::fromStdString(illustration_.title)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    title_ = new QLabel(localized(QString::fromStdString(illustration_.title)), this);
    title_->setFont(Studio::headline());
    title_->setWordWrap(true);
    column->addWidget(title_);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAccessibleName(title_->text());
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column->addWidget(picture_, 1);
    auto* close = new QPushButton(localized(QStringLiteral("Schliessen")), this);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
    std::optional<QSize> visible;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        visible = screen->availableGeometry().size();
    setFixedSize(GuideIllustration::previewSize(visible));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Studio::canvas.resolve(StudioAppearance::scheme(parent)));
    setPalette(palette);
    setAutoFillBackground(true);
}

void GuideImagePreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QSize box = picture_->size();
    if (box.isEmpty())
        return;
    picture_->setPixmap(
        QPixmap::fromImage(illustration_.image.scaled(box * devicePixelRatioF(), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation))
            .scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace qel
