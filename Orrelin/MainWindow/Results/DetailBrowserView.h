#pragma once
// The detail browser drawn: the inspector of the selected plug-in, made by the factory for each
// new identity, or the "Plugin auswählen" placeholder. The window places it in the detail slot and
// calls refresh() after its state changed.

#include "Orrelin/MainWindow/Results/DetailBrowser.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedLayout;

namespace qel {

class DetailBrowserView final : public QWidget {
    Q_OBJECT
public:
    using InspectorFactory = std::function<QWidget*(const PluginInspectorInputs&)>;

    DetailBrowserView(DetailBrowser model, InspectorFactory makeInspector, QWidget* parent = nullptr);
    ~DetailBrowserView() override;

    void refresh();
    // While the detail view is closed no inspector lives: the one shown goes, saving its draft,
    // and the next opening starts a fresh one.
    void setActive(bool active);
    bool active() const { return active_; }

    // The inspector shown, if any, and its identity.
    QWidget* inspector() const { return inspector_; }
    const std::string& identity() const { return identity_; }
    bool showsPlaceholder() const;
    QLabel* placeholderTitle() const { return title_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    DetailBrowser model_;
    InspectorFactory makeInspector_;
    QStackedLayout* stack_;
    QWidget* placeholder_;
    QLabel* symbol_;
    QLabel* title_;
    QPointer<QWidget> inspector_;
    std::string identity_;
    bool active_ = true;
};

} // namespace qel
