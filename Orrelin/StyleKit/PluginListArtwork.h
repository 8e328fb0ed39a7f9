#pragma once
// The small picture at the start of a list row; it also takes the row's double click (details) and
// triple click (insert into the DAW).

#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/Support/ClickCounter.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class PluginListArtwork {
public:
    using Action = std::function<void()>;

    PluginListArtwork(Plugin plugin, bool compact, Action details, Action insert,
                      std::optional<std::string> clickID = std::nullopt);

    // A thumbnail without backdrop or lift, 52 high when compact and 64 otherwise.
    PluginArtwork artwork() const;
    qreal width() const { return compact_ ? 88 : 112; }
    qreal height() const { return compact_ ? 52 : 64; }
    static constexpr qreal cornerRadius = 5;
    // The identity the clicks are reported under: the plug-in's id unless given.
    const std::string& clickID() const;
    static QString help();

    // The n-th click of a quick run: the second opens the details, the third inserts. Clicks with a
    // modifier key held are ignored.
    void click(int count, Qt::KeyboardModifiers modifiers) const;

private:
    Plugin plugin_;
    bool compact_;
    Action details_;
    Action insert_;
    std::optional<std::string> clickID_;
};

class PluginListArtworkWidget : public QWidget {
    Q_OBJECT
public:
    PluginListArtworkWidget(PluginArtworkStore& store, PluginListArtwork model, QWidget* parent = nullptr);

    const PluginListArtwork& model() const { return model_; }
    PluginArtworkView* artworkView() const { return view_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void counted(const QMouseEvent& event);

    PluginListArtwork model_;
    PluginArtworkView* view_;
    ClickCounter clicks_ = ClickCounter::desktop();
};

} // namespace qel
