#pragma once
// The library's search box for one place ("gallery", "narrow", "detail"): the plug-in search input
// in the style kit's search field, bound to the window's search text.

#include "Orrelin/MainWindow/Browser/BrowserContext.h"

#include <QWidget>
#include <string>

namespace qel {

class PluginSearchInputField;
class Scheduler;
class StudioSearchFieldWidget;

class LibrarySearchBar : public QWidget {
    Q_OBJECT
public:
    LibrarySearchBar(BrowserContext context, Scheduler& scheduler, std::string place,
                     QWidget* parent = nullptr);

    // Shows the window's search text and serves a focus request for this place.
    void refresh();
    PluginSearchInputField* input() const { return input_; }
    StudioSearchFieldWidget* field() const { return field_; }

private:
    BrowserContext context_;
    std::string place_;
    PluginSearchInputField* input_;
    StudioSearchFieldWidget* field_;
};

} // namespace qel
