#pragma once
// A workspace tool in place of the library: a header with the tool's title and the way back to
// the plug-in search, a divider, then the tool's own view (one slot per tool, so a tool keeps its
// view and session while another is shown).

#include "Orrelin/Store/UIRequests.h"

#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace qel {

class MainWindowSlot;

class WorkspaceToolPanel : public QWidget {
    Q_OBJECT
public:
    WorkspaceToolPanel(std::function<void()> back, QWidget* parent = nullptr);

    void showTool(WorkspaceTool tool, const QString& query);
    MainWindowSlot& slot(WorkspaceTool tool) const { return *slots_.at(tool); }
    QLabel* titleLabel() const { return title_; }
    QPushButton* backButton() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLabel* symbol_;
    QLabel* title_;
    QPushButton* back_;
    QStackedWidget* stack_;
    std::map<WorkspaceTool, MainWindowSlot*> slots_;
    WorkspaceTool tool_ = WorkspaceTool::project;
    QString query_;
    bool stale_ = false;
};

} // namespace qel
