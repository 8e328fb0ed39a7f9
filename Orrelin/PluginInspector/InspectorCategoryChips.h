#pragma once
// The inspector's category badges: as many lines as the width needs, so that a narrow inspector
// shows every category instead of the first few.

#include "Orrelin/StyleKit/CategoryBadge.h"

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace qel {

class InspectorCategoryChips final : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(const std::string&)>;
    static constexpr int spacing = 5;
    static constexpr int lineSpacing = 4;

    InspectorCategoryChips(const std::vector<std::string>& categories, Select select,
                           QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QRect> frames(int width) const;

    std::vector<QWidget*> chips_;
};

} // namespace qel
