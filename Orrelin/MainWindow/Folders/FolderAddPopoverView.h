#pragma once
// The folder popover drawn: heading, the compact search field, the hint, and up to 300 points of
// rows in a list view with a painted delegate (name over maker, the in/out symbol at the end).

#include "Orrelin/MainWindow/Folders/FolderAddPopover.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

namespace qel {

class StudioSearchFieldWidget;

class FolderAddPopoverView : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 340;
    static constexpr int padding = 16;
    static constexpr int spacing = 10;
    static constexpr int maximumListHeight = 300;
    static constexpr int rowHeight = 42;

    // The query starts empty each time a view is made.
    FolderAddPopoverView(Store& store, std::string folderID, bool includeSystemComponents,
                         QWidget* parent = nullptr);
    ~FolderAddPopoverView() override;

    const FolderAddPopover& popover() const { return popover_; }
    QLabel* headingLabel() const { return heading_; }
    QLineEdit* queryField() const { return query_; }
    QLabel* noteLabel() const { return note_; }
    QListView* list() const { return list_; }

    // What the listed row at `row` shows; a click there toggles it.
    void click(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Store& store_;
    FolderAddPopover popover_;
    std::vector<FolderAddPopover::Row> rows_;
    QLabel* heading_;
    QLineEdit* query_;
    StudioSearchFieldWidget* search_;
    QLabel* note_;
    QListView* list_;
    QStandardItemModel* model_;
    QMetaObject::Connection storeChanges_;
};

} // namespace qel
