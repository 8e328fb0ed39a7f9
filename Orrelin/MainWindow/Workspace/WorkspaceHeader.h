#pragma once
// The header above a workspace tool: the tool's title (with its symbol while there is room) and a
// search-field-like button back to the plug-in search, which shrinks to "Plugins" when the header
// is narrow.

#include "Orrelin/Store/UIRequests.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace qel {

class WorkspaceHeaderModel {
public:
    static constexpr int horizontalPadding = 20;
    static constexpr int verticalPadding = 12;
    static constexpr int spacing = 12;
    static constexpr int backHeight = 34;
    static constexpr int backPadding = 10;
    static constexpr int backSpacing = 10;
    static constexpr int queryWidth = 158;
    static constexpr int symbolSize = 13;
    static inline const QString backAccessibilityLabel = QStringLiteral("Zurück zur Pluginsuche");
    // The key that brings the overview back, as this desktop names it.
    static inline const QString backKey = QStringLiteral("Ctrl+1");
    static inline const QString backHelp =
        QStringLiteral("Pluginübersicht öffnen und Suche fokussieren (Ctrl+1)");

    struct Layout {
        bool titleWithSymbol = true;
        bool wideBack = true;
        bool operator==(const Layout&) const = default;
    };

    WorkspaceHeaderModel(WorkspaceTool tool, QString query) : tool_(tool), query_(std::move(query)) {}

    QString title() const;
    std::string symbol() const;
    // The query, or "Plugins suchen" while it is empty.
    QString backText() const;
    static QString narrowBackText() { return QStringLiteral("Plugins"); }

    // The first variant that fits `width`: wide title and button, then the narrow button, then the
    // title without its symbol (the last resort). The widths are the variants' ideal widths.
    static Layout layoutFor(double width, double titleWithSymbolWidth, double wideBackWidth,
                            double narrowBackWidth);

private:
    WorkspaceTool tool_;
    QString query_;
};

class WorkspaceHeader : public QWidget {
    Q_OBJECT
public:
    WorkspaceHeader(WorkspaceTool tool, QString query, std::function<void()> back, QWidget* parent = nullptr);

    void setTool(WorkspaceTool tool, QString query);
    const WorkspaceHeaderModel& model() const { return model_; }
    WorkspaceHeaderModel::Layout currentLayout() const;
    QRect backRect() const;
    void pressBack();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double titleWidth(bool withSymbol) const;
    double backWidth(bool wide) const;

    WorkspaceHeaderModel model_;
    std::function<void()> back_;
    bool hovered_ = false;
};

} // namespace qel
