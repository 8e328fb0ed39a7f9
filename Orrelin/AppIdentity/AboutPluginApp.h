#pragma once
// The about box: the studio logo (when there is one), the name and the version (when there is one),
// centred on the canvas colour.

#include <QImage>
#include <QWidget>
#include <optional>

class QLabel;

namespace qel {

class BrandLogo;

class AboutPluginApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxWidth = 358;
    static constexpr int logoWidth = 255;
    static constexpr int margin = 28;
    static constexpr int spacing = 12;

    AboutPluginApp(const QString& name, const QString& version, std::optional<QImage> logo,
                   QWidget* parent = nullptr);

    // The rows as shown, top to bottom; absent rows are not there at all.
    BrandLogo* logo() const { return logo_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* versionLabel() const { return version_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyScheme();

    BrandLogo* logo_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* version_ = nullptr;
};

} // namespace qel
