#pragma once
// The window an editor is attached to: a widget with a native X11 window of its own, later
// placed in the capture window.

#include "Platform/VST3Host.h"

#include <QPointer>
#include <QWidget>

namespace qel::vst3capture {

class WidgetHostView final : public platform::VST3HostView {
public:
    WidgetHostView(int width, int height);
    ~WidgetHostView() override;

    std::uint64_t nativeWindow() const override;
    platform::Size size() const override;
    void resize(int width, int height) override;

    QWidget* widget() const { return widget_; }

private:
    QPointer<QWidget> widget_;
};

class WidgetHostViewFactory final : public platform::VST3HostViewFactory {
public:
    std::unique_ptr<platform::VST3HostView> make(int width, int height) override {
        return std::make_unique<WidgetHostView>(width, height);
    }
};

} // namespace qel::vst3capture
