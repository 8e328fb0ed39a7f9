#include "Platform/Linux/VST3/Host.h"

#include "Platform/Linux/VST3/Attributes.h"

#include <algorithm>
#include <cstdint>

namespace qel::vst3 {

bool Host::acceptable(const ViewRect& rect) {
    std::int64_t width = std::int64_t(rect.right) - rect.left;
    std::int64_t height = std::int64_t(rect.bottom) - rect.top;
    return width >= minimumWidth && width <= maximumWidth && height >= minimumHeight &&
           height <= maximumHeight;
}

tresult Host::queryInterface(const TUID iid, void** object) {
    if (!object)
        return kInvalidArgument;
    if (iid::FUnknown.matches(iid) || iid::IHostApplication.matches(iid)) {
        *object = static_cast<IHostApplication*>(this);
        return kResultOk;
    }
    if (iid::IComponentHandler.matches(iid)) {
        *object = static_cast<IComponentHandler*>(this);
        return kResultOk;
    }
    if (iid::IPlugFrame.matches(iid)) {
        *object = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult Host::getName(String128 out) {
    if (!out)
        return kInvalidArgument;
    std::fill(out, out + 128, u'\0');
    for (std::size_t i = 0; name[i]; ++i)
        out[i] = char16(static_cast<unsigned char>(name[i]));
    return kResultOk;
}

tresult Host::createInstance(TUID cid, TUID iid, void** object) {
    if (!object)
        return kInvalidArgument;
    *object = nullptr;
    FUnknown* created = nullptr;
    if (iid::IMessage.matches(cid))
        created = new Message;
    else if (iid::IAttributeList.matches(cid))
        created = new Attributes;
    else
        return kNoInterface;
    // The caller ends up holding the only reference; an unknown interface ends the object again.
    tresult result = created->queryInterface(iid, object);
    created->release();
    return result;
}

tresult Host::resizeView(IPlugView* plugView, ViewRect* newSize) {
    if (!plugView || !newSize)
        return kInvalidArgument;
    if (!acceptable(*newSize))
        return kInvalidArgument;
    if (view_)
        view_->resize(newSize->right - newSize->left, newSize->bottom - newSize->top);
    return plugView->onSize(newSize);
}

} // namespace qel::vst3
