#pragma once
// The host object a VST3 plug-in talks to: host application, component handler and plug frame in
// one statically living object that is not reference-counted. It owns the window the editor is
// attached to.

#include "Platform/VST3Host.h"
#include "Platform/VST3Interfaces.h"

#include <memory>

namespace qel::vst3 {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class Host final : public IHostApplication, public IComponentHandler, public IPlugFrame {
public:
    static constexpr const char* name = "QEL Orrelin";
    // The editor size a host accepts, in points, both ends included.
    static constexpr int minimumWidth = 180, maximumWidth = 4096;
    static constexpr int minimumHeight = 80, maximumHeight = 4096;
    static bool acceptable(const ViewRect& rect);

    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    tresult queryInterface(const TUID iid, void** object) override;
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }

    tresult getName(String128 name) override;
    tresult createInstance(TUID cid, TUID iid, void** object) override;

    tresult beginEdit(ParamID) override { return kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult endEdit(ParamID) override { return kResultOk; }
    tresult restartComponent(int32) override { return kResultOk; }

    tresult resizeView(IPlugView* view, ViewRect* newSize) override;

    FUnknown* unknown() { return static_cast<IHostApplication*>(this); }
    IComponentHandler* componentHandler() { return this; }
    IPlugFrame* plugFrame() { return this; }

    // The window the editor lives in; replacing it ends the previous one.
    platform::VST3HostView* view() const { return view_.get(); }
    void setView(std::unique_ptr<platform::VST3HostView> view) { view_ = std::move(view); }

private:
    std::unique_ptr<platform::VST3HostView> view_;
};

#pragma GCC diagnostic pop

} // namespace qel::vst3
