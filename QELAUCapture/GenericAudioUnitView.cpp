#include "QELAUCapture/GenericAudioUnitView.h"

#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace qel::capture {

GenericAudioUnitView::GenericAudioUnitView(const std::string& title, const QELAudioUnitInterface& unit,
                                           void* instance) {
    setAutoFillBackground(true);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromStdString(title));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    layout->addWidget(heading);

    auto* rows = new QFormLayout;
    const std::uint32_t count = unit.parameterCount ? unit.parameterCount(instance) : 0;
    for (std::uint32_t i = 0; unit.parameter && i < count; ++i) {
        QELAudioUnitParameter parameter{};
        if (!unit.parameter(instance, i, &parameter))
            continue;
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 1000);
        const float span = parameter.maximum - parameter.minimum;
        slider->setValue(span > 0 ? static_cast<int>((parameter.value - parameter.minimum) / span * 1000)
                                  : 0);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(QString::number(double(parameter.minimum))));
        line->addWidget(slider, 1);
        line->addWidget(new QLabel(QString::number(double(parameter.maximum))));
        line->addWidget(new QLabel(QString::number(double(parameter.value))));
        rows->addRow(QString::fromUtf8(parameter.name ? parameter.name : ""), row);
    }
    layout->addLayout(rows);
    layout->addStretch(1);
    // Its frame is the size its rows need, as a generic view measures itself.
    resize(sizeHint());
}

} // namespace qel::capture
