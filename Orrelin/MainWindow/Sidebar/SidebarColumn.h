#pragma once
// The sidebar column of the wide layout: the logo and the application's name with the button that
// saves the current search, the sidebar list (a slot), and the note where the library lives.

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

namespace qel {

class BrandLogo;
class MainWindowSlot;
class ToolbarSymbolButton;

class SidebarColumn : public QWidget {
    Q_OBJECT
public:
    SidebarColumn(const QString& appName, std::function<void()> saveSearch, QWidget* parent = nullptr);

    MainWindowSlot& list() const { return *list_; }
    ToolbarSymbolButton* saveSearchButton() const { return save_; }
    QLabel* footerLabel() const { return footer_; }
    QLabel* nameLabel() const { return name_; }

    void setFooter(const QString& text);
    void setSaveSearchEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void restyle();

    BrandLogo* logo_;
    QLabel* name_;
    ToolbarSymbolButton* save_;
    MainWindowSlot* list_;
    QLabel* driveSymbol_;
    QLabel* footer_;
};

} // namespace qel
