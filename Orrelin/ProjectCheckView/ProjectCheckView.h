#pragma once
// The project check page: where the user brings a DAW project, the session open in Pro Tools or a
// pasted list, and sees which of its plug-ins this computer has. The session it shows belongs to
// the main window; the page only lays it out and hands the user's actions to it.

#include "Orrelin/ProjectCheckView/ProjectCheckSession.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qel {

class ComparisonExportMenu;
class ComparisonSearchField;
class FileURLDrop;
class Store;

class ProjectCheckView : public QWidget {
    Q_OBJECT
public:
    ProjectCheckView(Store& store, ProjectCheckSession& session, QWidget* parent = nullptr);

    // The open panel's answer; tests answer without one. None when the user cancels.
    using FileChooser = std::function<std::optional<QStringList>()>;
    void setFileChooser(FileChooser chooser) { chooseFiles_ = std::move(chooser); }

    ProjectCheckSession& session() const { return session_; }
    bool compact() const { return compact_; }
    bool dropTargeted() const { return dropTargeted_; }
    const QString& actionError() const { return actionError_; }
    // The entries of the report that pass the search, in report order.
    std::vector<ProjectPluginInventory::Entry> listedEntries() const;
    // The texts the page shows now, top to bottom, for the views that read it back.
    QStringList visibleTexts() const;
    ComparisonExportMenu* exportMenu() const { return exportMenu_; }
    ComparisonSearchField* searchField() const { return search_; }
    QWidget* dropArea() const { return dropArea_; }
    // What the find command does while the page shows a result.
    bool focusSearch();
    void showPasteSheet();
    void chooseFiles();
    // The check label: the read project's title, "Geöffnete Pro-Tools-Session" or the file name.
    static QString label(const ProjectCheck& check);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildList();
    void rebuildRecovery(const ProjectCheck& check);
    void setActionError(const QString& text);

    Store& store_;
    ProjectCheckSession& session_;
    FileChooser chooseFiles_;
    bool compact_ = false;
    bool dropTargeted_ = false;
    bool shown_ = false;
    QString actionError_;

    QVBoxLayout* page_;
    QLabel* subtitle_;
    QWidget* exportHolder_;
    ComparisonExportMenu* exportMenu_ = nullptr;
    QToolButton* moreSources_;
    QWidget* importRow_;
    QLabel* importHint_;
    QWidget* dropArea_;
    QLabel* dropTitle_;
    QComboBox* picker_;
    QWidget* checkHeader_;
    QLabel* checkLabel_;
    QLabel* summary_;
    QLabel* caption_;
    QWidget* progress_;
    QLabel* progressText_;
    QWidget* result_;
    ComparisonSearchField* search_;
    QLabel* hits_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QWidget* recovery_;
    QWidget* inventoryPrompt_;
    QPushButton* inventoryButton_;
    QLabel* reportNote_;
    FileURLDrop* drop_;
};

} // namespace qel
