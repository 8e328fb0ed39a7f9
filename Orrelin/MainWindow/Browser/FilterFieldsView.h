#pragma once
// The filter fields in two rows: function with format, channels with DSP.

#include "Orrelin/MainWindow/Browser/FilterFields.h"

#include <QWidget>

class QMenu;

namespace qel {

class StudioMenuField;
class StudioSelectWidget;

class FilterFieldsView : public QWidget {
    Q_OBJECT
public:
    explicit FilterFieldsView(FilterFieldsBindings bindings, QWidget* parent = nullptr);

    // Shows the state again after it was written elsewhere (the filter menu edits the same state).
    void refresh();

    FilterFields& fields() { return fields_; }
    StudioMenuField* functionField() const { return function_; }
    QMenu* functionMenu() const { return functionMenu_; }
    StudioSelectWidget* formatField() const { return format_; }
    StudioSelectWidget* channelsField() const { return channels_; }
    StudioSelectWidget* engineField() const { return engine_; }

    static constexpr int spacing = 8;

private:
    void fillFunctionMenu();

    FilterFields fields_;
    QMenu* functionMenu_;
    StudioMenuField* function_;
    StudioSelectWidget* format_;
    StudioSelectWidget* channels_;
    StudioSelectWidget* engine_;
};

} // namespace qel
