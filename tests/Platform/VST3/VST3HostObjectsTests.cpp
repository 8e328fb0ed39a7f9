// The objects a VST3 plug-in gets from the capture host: the host itself, messages and attribute lists.

#include "Platform/Linux/VST3/Attributes.h"
#include "Platform/Linux/VST3/Host.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qel::vst3 {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// An editor that only answers onSize, with a result the test picks.
class SizedView final : public IPlugView {
public:
    explicit SizedView(tresult answer) : answer_(answer) {}
    tresult queryInterface(const TUID, void**) override { return kNoInterface; }
    uint32 addRef() override { return 1; }
    uint32 release() override { return 1; }
    tresult isPlatformTypeSupported(FIDString) override { return kResultOk; }
    tresult attached(void*, FIDString) override { return kResultOk; }
    tresult removed() override { return kResultOk; }
    tresult onWheel(float) override { return kResultOk; }
    tresult onKeyDown(char16, std::int16_t, std::int16_t) override { return kResultOk; }
    tresult onKeyUp(char16, std::int16_t, std::int16_t) override { return kResultOk; }
    tresult getSize(ViewRect*) override { return kResultOk; }
    tresult onSize(ViewRect* rect) override {
        sizes.push_back(*rect);
        return answer_;
    }
    tresult onFocus(TBool) override { return kResultOk; }
    tresult setFrame(IPlugFrame*) override { return kResultOk; }
    tresult canResize() override { return kResultOk; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }
    std::vector<ViewRect> sizes;

private:
    tresult answer_;
};
#pragma GCC diagnostic pop

class RecordingView final : public platform::VST3HostView {
public:
    std::uint64_t nativeWindow() const override { return 0; }
    platform::Size size() const override { return size_; }
    void resize(int width, int height) override { size_ = {double(width), double(height)}; }

private:
    platform::Size size_{400, 200};
};

TEST(VST3Host, AnswersItsThreeFacesWithoutCountingReferences) {
    Host host;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(host.unknown()->queryInterface(iid::IComponentHandler.data(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<void*>(host.componentHandler()));
    EXPECT_EQ(host.componentHandler()->queryInterface(iid::IPlugFrame.data(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<void*>(host.plugFrame()));
    EXPECT_EQ(host.plugFrame()->queryInterface(iid::IHostApplication.data(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<void*>(host.unknown()));
    EXPECT_EQ(host.plugFrame()->queryInterface(iid::FUnknown.data(), &object), kResultOk);
    EXPECT_EQ(object, static_cast<void*>(host.unknown()));
    EXPECT_EQ(host.unknown()->queryInterface(iid::IMessage.data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(host.unknown()->queryInterface(iid::FUnknown.data(), nullptr), kInvalidArgument);
    EXPECT_EQ(host.unknown()->addRef(), 1u);
    EXPECT_EQ(host.plugFrame()->release(), 1u);
}

TEST(VST3Host, NamesItselfInAClearedBuffer) {
    Host host;
    String128 name;
    std::fill(std::begin(name), std::end(name), u'x');
    ASSERT_EQ(static_cast<IHostApplication&>(host).getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"QEL Orrelin");
    EXPECT_EQ(name[127], u'\0');
}

TEST(VST3Host, CreatesMessagesAndListsThatTheCallerAloneHolds) {
    Host host;
    auto& app = static_cast<IHostApplication&>(host);
    TUID cid, interface;
    void* object = nullptr;

    std::memcpy(cid, iid::IMessage.data(), 16);
    std::memcpy(interface, iid::IMessage.data(), 16);
    ASSERT_EQ(app.createInstance(cid, interface, &object), kResultOk);
    auto* message = static_cast<IMessage*>(object);
    EXPECT_STREQ(message->getMessageID(), "");
    message->setMessageID("hello");
    EXPECT_STREQ(message->getMessageID(), "hello");
    message->setMessageID(nullptr);
    EXPECT_STREQ(message->getMessageID(), "");
    EXPECT_EQ(message->getAttributes(), message->getAttributes());
    EXPECT_EQ(message->release(), 0u);

    std::memcpy(cid, iid::IAttributeList.data(), 16);
    std::memcpy(interface, iid::FUnknown.data(), 16);
    ASSERT_EQ(app.createInstance(cid, interface, &object), kResultOk);
    EXPECT_EQ(static_cast<FUnknown*>(object)->release(), 0u);

    // An interface the new object lacks ends it again (the leak check would see it otherwise).
    std::memcpy(cid, iid::IMessage.data(), 16);
    std::memcpy(interface, iid::IAttributeList.data(), 16);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(app.createInstance(cid, interface, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    std::memcpy(cid, iid::IComponent.data(), 16);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(app.createInstance(cid, interface, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(app.createInstance(cid, interface, nullptr), kInvalidArgument);
}

TEST(VST3Host, ResizesItsViewOnlyWithinTheAcceptedSizes) {
    Host host;
    host.setView(std::make_unique<RecordingView>());
    SizedView editor(kResultFalse);
    ViewRect tooWide{10, 10, 10 + 4097, 210};
    EXPECT_EQ(host.resizeView(&editor, &tooWide), kInvalidArgument);
    ViewRect tooLow{0, 0, 400, 79};
    EXPECT_EQ(host.resizeView(&editor, &tooLow), kInvalidArgument);
    EXPECT_EQ(host.view()->size(), (platform::Size{400, 200}));
    EXPECT_TRUE(editor.sizes.empty());

    // The plug-in's own answer to onSize is the result.
    ViewRect fits{20, 30, 20 + 180, 30 + 4096};
    EXPECT_EQ(host.resizeView(&editor, &fits), kResultFalse);
    EXPECT_EQ(host.view()->size(), (platform::Size{180, 4096}));
    ASSERT_EQ(editor.sizes.size(), 1u);
    EXPECT_EQ(editor.sizes[0].left, 20);

    EXPECT_EQ(host.resizeView(nullptr, &fits), kInvalidArgument);
    EXPECT_EQ(host.resizeView(&editor, nullptr), kInvalidArgument);
}

IAttributeList* newList() {
    Host host;
    TUID cid, interface;
    std::memcpy(cid, iid::IAttributeList.data(), 16);
    std::memcpy(interface, iid::IAttributeList.data(), 16);
    void* object = nullptr;
    static_cast<IHostApplication&>(host).createInstance(cid, interface, &object);
    return static_cast<IAttributeList*>(object);
}

TEST(VST3Attributes, KeepsEachKindApartAndLeavesMissingValuesUntouched) {
    IAttributeList* list = newList();
    EXPECT_EQ(list->setInt("a", 7), kResultOk);
    EXPECT_EQ(list->setFloat("a", 2.5), kResultOk);
    EXPECT_EQ(list->setInt("a", 8), kResultOk);
    int64 number = 0;
    double real = 0;
    EXPECT_EQ(list->getInt("a", number), kResultOk);
    EXPECT_EQ(number, 8);
    EXPECT_EQ(list->getFloat("a", real), kResultOk);
    EXPECT_EQ(real, 2.5);
    TChar text[4] = {u'q', u'q', u'q', u'q'};
    EXPECT_EQ(list->getString("a", text, sizeof text), kResultFalse);
    EXPECT_EQ(text[0], u'q');
    number = -1;
    EXPECT_EQ(list->getInt("b", number), kResultFalse);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(list->setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list->setFloat(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list->getInt(nullptr, number), kResultFalse);
    EXPECT_EQ(list->release(), 0u);
}

TEST(VST3Attributes, CutsStringsToTheLongestKeptAndToTheCallersBuffer) {
    IAttributeList* list = newList();
    std::u16string longText(70000, u'a');
    longText[65534] = u'z';
    longText[65535] = u'!';
    ASSERT_EQ(list->setString("s", longText.c_str()), kResultOk);
    std::vector<TChar> buffer(70001, u'#');
    ASSERT_EQ(list->getString("s", buffer.data(), uint32(buffer.size() * 2)), kResultOk);
    EXPECT_EQ(std::u16string(buffer.data()).size(), 65535u);
    EXPECT_EQ(buffer[65534], u'z');

    ASSERT_EQ(list->setString("s", u"Hallo"), kResultOk);
    TChar small[3] = {u'#', u'#', u'#'};
    ASSERT_EQ(list->getString("s", small, 6), kResultOk); // room for two units and the zero
    EXPECT_EQ(std::u16string(small), u"Ha");
    ASSERT_EQ(list->getString("s", small, 2), kResultOk);
    EXPECT_EQ(small[0], u'\0');
    EXPECT_EQ(list->getString("s", small, 1), kResultFalse);
    EXPECT_EQ(list->getString("s", nullptr, 6), kResultFalse);
    EXPECT_EQ(list->setString("s", nullptr), kInvalidArgument);
    EXPECT_EQ(list->setString(nullptr, u"x"), kInvalidArgument);
    EXPECT_EQ(list->release(), 0u);
}

TEST(VST3Attributes, StoresBinariesUpToFiveMillionBytes) {
    IAttributeList* list = newList();
    std::vector<unsigned char> largest(5000000, 0x5A);
    ASSERT_EQ(list->setBinary("b", largest.data(), uint32(largest.size())), kResultOk);
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(list->getBinary("b", data, size), kResultOk);
    EXPECT_EQ(size, 5000000u);
    EXPECT_NE(data, static_cast<const void*>(largest.data())); // a copy the list owns
    EXPECT_EQ(static_cast<const unsigned char*>(data)[4999999], 0x5A);

    std::vector<unsigned char> tooLarge(5000001, 1);
    EXPECT_EQ(list->setBinary("b", tooLarge.data(), uint32(tooLarge.size())), kInvalidArgument);
    ASSERT_EQ(list->getBinary("b", data, size), kResultOk);
    EXPECT_EQ(size, 5000000u);
    EXPECT_EQ(list->setBinary("c", nullptr, 3), kInvalidArgument);
    EXPECT_EQ(list->getBinary("c", data, size), kResultFalse);
    ASSERT_EQ(list->setBinary("c", nullptr, 0), kResultOk);
    ASSERT_EQ(list->getBinary("c", data, size), kResultOk);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(list->release(), 0u);
}

} // namespace
} // namespace qel::vst3
