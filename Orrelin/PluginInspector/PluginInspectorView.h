#pragma once
// The inspector on screen: the bar of section tabs over one scroll view holding the gallery, the
// header and the four sections. It draws the inspector model and its block models and hands every
// edit to them; the gallery, the value section, the credentials and the insert feedback are
// widgets of their own that the owner puts into their slots.

#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/PluginInspector/InspectorSections.h"
#include "Orrelin/PluginInspector/InstallationBlock.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace qel {

class PluginInspector;
class Store;

struct PluginInspectorSlots {
    QWidget* gallery = nullptr;
    QWidget* catalogue = nullptr;   // "Wert & Bilder"
    QWidget* credentials = nullptr; // "Tresor"
    QWidget* insertFeedback = nullptr;
    // The system workspace: open a web address in the browser, reveal a file in the file manager.
    // Without them the desktop's own handlers are asked.
    std::function<void(const std::string& url)> openAddress;
    std::function<void(const std::string& path)> reveal;
    // Drops a pending unlock request of the credentials section; every jump to a section does.
    std::function<void()> dropVaultUnlock;
};

class InspectorTabBar;
class DetailFieldView;

class PluginInspectorView : public QWidget {
    Q_OBJECT
public:
    PluginInspectorView(Store& store, PluginInspector& inspector, PluginInspectorSlots parts,
                        bool reduceMotion = false, QWidget* parent = nullptr);
    ~PluginInspectorView() override;

    InspectorNavigation& navigation() { return *navigation_; }
    InspectorTabBar* tabBar() const { return tabBar_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* section(int index) const { return sections_.at(static_cast<std::size_t>(index)); }
    QWidget* header() const { return header_; }
    QWidget* installations() const { return installations_; }

    QPlainTextEdit* notesEditor() const { return notes_; }
    QLabel* notesState() const { return notesState_; }
    QPushButton* saveNowButton() const { return saveNow_; }
    QLineEdit* tagsField() const;
    QLineEdit* websiteField() const;
    QLineEdit* updateField() const;
    QLineEdit* licenseField() const;
    QWidget* categoryCell(const std::string& name) const;
    QLabel* assignmentLabel() const { return assignment_; }
    QPushButton* automaticButton() const { return automatic_; }
    QWidget* websiteLink() const { return websiteLink_; }
    QWidget* updateLink() const { return updateLink_; }

    // The top edge of each section in the scroll view's visible area.
    InspectorSectionPositions::Value sectionPositions() const;
    // Where an anchor lies in the scroll content.
    int anchorOffset(const std::string& anchor) const;
    bool scrolling() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scrollTo(const std::string& anchor, std::chrono::milliseconds animation);
    void scheduleRefresh();
    void refresh();
    // Each rebuilds its block only when what it shows differs from the widgets on screen.
    void rebuildHeader();
    // Enables the insert button as the card's insert is, with its reason, as the DAWs come and go.
    void followInsertAvailability(QPushButton* button, const Plugin& plugin);
    void rebuildInstallations();
    void refreshLinks();
    void applyColors();
    QWidget* buildLinks();

    Store& store_;
    PluginInspector& inspector_;
    PluginInspectorSlots slots_;
    std::unique_ptr<InspectorNavigation> navigation_;

    InspectorTabBar* tabBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    std::array<QWidget*, 4> sections_{};
    QWidget* header_ = nullptr;
    QVBoxLayout* headerColumn_ = nullptr;
    QWidget* installations_ = nullptr;
    QVBoxLayout* installationsColumn_ = nullptr;
    QPointer<QVariantAnimation> animation_;

    QPlainTextEdit* notes_ = nullptr;
    QLabel* notesState_ = nullptr;
    QPushButton* saveNow_ = nullptr;
    DetailFieldView* tags_ = nullptr;
    DetailFieldView* website_ = nullptr;
    DetailFieldView* update_ = nullptr;
    DetailFieldView* license_ = nullptr;
    std::vector<QWidget*> cells_;
    QLabel* assignment_ = nullptr;
    QPushButton* automatic_ = nullptr;
    QWidget* websiteLink_ = nullptr;
    QWidget* updateLink_ = nullptr;

    std::optional<InspectorHeader> shownHeader_;
    std::optional<InstallationBlock> shownInstallations_;
    bool refreshPending_ = false;
    bool updatingFields_ = false;
};

// The four section tabs, or the "Bereich" picker when they do not fit.
class InspectorTabBar : public QWidget {
    Q_OBJECT
public:
    InspectorTabBar(PluginInspector& inspector, InspectorNavigation& navigation, QWidget* parent = nullptr);

    InspectorSections::TabBar variant() const;
    QRectF tabRect(int index) const;
    double rowWidth(bool icons) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Picks a section in the "Bereich" menu, as the user does.
    void pick(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    double tabWidth(int index, bool icons) const;

    PluginInspector& inspector_;
    InspectorNavigation& navigation_;
};

} // namespace qel
