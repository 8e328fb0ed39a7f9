#pragma once
// The guide's pictures: where the file of a picture id lies in the resource bundle, the picture
// buttons of a step, and the enlarged picture in its sheet.

#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace qel {

struct GuideIllustration {
    std::string id;
    std::string title; // the step's title
    QImage image;

    // "DAWGuides/<id>.png" in the bundle folder, when that file exists.
    static std::optional<QString> imageURL(const std::string& id, const QString& bundleFolder);
    // The picture, or none when it is missing or unreadable.
    static std::optional<GuideIllustration> load(const std::string& id, const std::string& title,
                                                 const QString& bundleFolder);
    // The preview sheet's size for the visible screen area: at most 860 × 600, 48 and 70 smaller
    // than the area.
    static QSize previewSize(const std::optional<QSize>& visible);
};

// The step's picture buttons, one per picture that could be loaded; a press hands it on.
class GuideIllustrations : public QWidget {
public:
    GuideIllustrations(const std::vector<std::string>& ids, const std::string& stepTitle,
                       const QString& bundleFolder, std::function<void(const GuideIllustration&)> enlarge,
                       QWidget* parent = nullptr);

    const std::vector<QPushButton*>& buttons() const { return buttons_; }

private:
    std::vector<QPushButton*> buttons_;
};

// The enlarged picture: the step title, the picture and "Schliessen" (also Escape).
class GuideImagePreview : public QDialog {
public:
    explicit GuideImagePreview(GuideIllustration illustration, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GuideIllustration illustration_;
    QLabel* title_;
    QLabel* picture_;
};

} // namespace qel
