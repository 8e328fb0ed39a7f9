#pragma once
// The card above the library that names newly found DAWs, offers their setup guide and can be put
// off. It holds no state; the frame builds it anew for every list of DAWs.

#include "PluginCore/Model/DAWTarget.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;
class QMenu;

namespace qel {

class DAWSetupNoticeView : public QWidget {
    Q_OBJECT
public:
    DAWSetupNoticeView(std::vector<DAWTarget> hosts, std::function<void(DAWTarget)> open,
                       std::function<void()> dismiss, QWidget* parent = nullptr);

    const std::vector<DAWTarget>& hosts() const { return hosts_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* hostsLabel() const { return hostsLabel_; }
    // "DAW einrichten": a button for one DAW, a button with a menu of the DAWs for several.
    QAbstractButton* setupButton() const { return setup_; }
    QMenu* setupMenu() const { return menu_; }
    QAbstractButton* laterButton() const { return later_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void restyle();

    std::vector<DAWTarget> hosts_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* hostsLabel_;
    QLabel* note_;
    QAbstractButton* setup_;
    QMenu* menu_ = nullptr;
    QAbstractButton* later_;
};

} // namespace qel
