#pragma once
// "Plugins hinzufügen": shown only while a user folder is selected in the sidebar. Pressing it sets
// the window's adding-to-folder state, which shows the folder popover above the button; closing the
// popover clears the state again.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/StyleKit/Binding.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

namespace qel {

class FolderAddPopoverView;
class StudioPrimaryButton;
class Store;
struct Library;

class FolderAddButton : public QWidget {
    Q_OBJECT
public:
    static QString title();
    static QString helpText();
    static constexpr const char* symbol = "plus";
    // The folder the button fills: the one selected in the sidebar, none otherwise.
    static std::optional<std::string> folderID(const ContentViewState& state, const Library& library);

    // `adding` is the window's adding-to-folder state, `showSystem` its show-system-components setting.
    FolderAddButton(Store& store, Binding<bool> adding, std::function<bool()> showSystem,
                    QWidget* parent = nullptr);

    // Takes no room without a folder.
    void setFolder(std::optional<std::string> folderID);
    const std::optional<std::string>& folder() const { return folderID_; }
    // Shows or closes the popover after the adding state was written elsewhere.
    void refresh();

    // Where the popover's top-left goes: centred above the button, below it when the screen has no
    // room above, and moved sideways and up or down so it stays on the screen.
    static QPoint popoverPosition(const QRect& buttonOnScreen, const QSize& popover, const QRect& screen);
    static constexpr int popoverGap = 6;

    StudioPrimaryButton* button() const { return button_; }
    FolderAddPopoverView* popover() const { return popover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openPopover();
    void closePopover();

    Store& store_;
    Binding<bool> adding_;
    std::function<bool()> showSystem_;
    std::optional<std::string> folderID_;
    StudioPrimaryButton* button_;
    QPointer<FolderAddPopoverView> popover_;
};

} // namespace qel
