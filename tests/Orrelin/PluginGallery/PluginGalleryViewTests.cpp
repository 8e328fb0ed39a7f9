// The gallery's widgets driven like a user would: the picture opens the enlarged sheet, Escape and
// "Schliessen" close it, the handle is dragged, double-clicked, keyed and adjusted through
// accessibility, and the image menu removes pictures.

#include "GalleryTesting.h"
#include "Orrelin/PluginGallery/GalleryControlsRow.h"
#include "Orrelin/PluginGallery/GalleryEnlargedSheet.h"
#include "Orrelin/PluginGallery/GalleryPicture.h"
#include "Orrelin/PluginGallery/GalleryResizeHandle.h"
#include "Orrelin/PluginGallery/PluginGalleryView.h"
#include "support/SimulatedSystemAppearance.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace qel::test {
namespace {

// The view has a gallery of its own, reached through the view; the one in the base fixture stays
// empty in these tests.
class GalleryViewTest : public GalleryTest {
protected:
    PluginGalleryView& makeView(double height = 220, double maximumHeight = 440) {
        view = std::make_unique<PluginGalleryView>(
            store, settings, inputs(height, maximumHeight), desktop,
            [this](const URL& address) { opened.push_back(address.text); });
        view->resize(480, 400);
        view->show();
        waitUntil([&] { return !view->gallery().loading(); });
        return *view;
    }

    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        // A mouse event carries its position relative to the widget, the window and the screen.
        // They have to agree, since the handle may measure a drag in any of them.
        const QPointF scene = target->mapTo(target->window(), at);
        QMouseEvent event(type, at, scene, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    static void key(QWidget* target, int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }

    // The view goes first and the pending events are delivered afterwards, while the store, the
    // settings and the draft of the base fixture still exist.
    ~GalleryViewTest() override {
        view.reset();
        QCoreApplication::processEvents();
    }

    SimulatedSystemAppearance desktop;
    std::unique_ptr<PluginGalleryView> view;
    std::vector<std::string> opened;
};

TEST_F(GalleryViewTest, WithoutPicturesOnlyThePlaceholderAndTheHandleShow) {
    // Without a stored preference the given default of 180 becomes the height of the picture area,
    // even with nothing to show.
    auto& v = makeView(180);
    EXPECT_EQ(v.picture()->height(), 180);
    EXPECT_FALSE(v.controls()->isVisibleTo(&v));
    EXPECT_FALSE(v.reviewNote()->isVisibleTo(&v));
    EXPECT_TRUE(v.handle()->isVisibleTo(&v));
    // Clicking the placeholder must not open an empty sheet.
    v.picture()->click();
    EXPECT_FALSE(v.gallery().enlarged());
    EXPECT_FALSE(v.enlargedSheet());
}

TEST_F(GalleryViewTest, ThePictureOpensTheSheetAndEscapeOrSchliessenClosesIt) {
    // The picture has a page but no source, so the link in the sheet has to come from the page.
    PluginImage linked("a.png", std::nullopt, std::string("https://acme.example/comp-3"));
    draft.images = std::vector<PluginImage>{linked, PluginImage("b.png")};
    draft.imageFile = "a.png";
    writePictures();
    auto& v = makeView();
    EXPECT_EQ(v.picture()->toolTip(), "Bild gross öffnen");
    EXPECT_EQ(v.picture()->accessibleName(), "Produktbild vergrössern");

    v.picture()->click();
    ASSERT_TRUE(v.enlargedSheet());
    auto* sheet = v.enlargedSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), "Comp 3");
    EXPECT_GE(sheet->width(), 760);
    ASSERT_TRUE(sheet->sourceLink()->isVisibleTo(sheet));
    sheet->sourceLink()->click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://acme.example/comp-3"});

    // Paging in the sheet acts on the same position; b.png has no page and so no link.
    sheet->controls()->nextButton()->click();
    EXPECT_EQ(v.gallery().index(), 1);
    EXPECT_FALSE(sheet->sourceLink()->isVisibleTo(sheet));

    key(sheet, Qt::Key_Escape);
    EXPECT_FALSE(v.gallery().enlarged());
    // The gallery's state changes at once, but the sheet itself may go only when the pending
    // events are processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.enlargedSheet());

    v.picture()->click();
    ASSERT_TRUE(v.enlargedSheet());
    v.enlargedSheet()->closeButton()->click();
    EXPECT_FALSE(v.gallery().enlarged());
}

TEST_F(GalleryViewTest, RemovingTheLastPictureFromTheSheetClosesIt) {
    draft = detailsWithPictures(1);
    writePictures();
    auto& v = makeView();
    v.picture()->click();
    ASSERT_TRUE(v.enlargedSheet());
    v.enlargedSheet()->controls()->removeAction()->trigger();
    // The test waits for the removal instead of expecting it to be done when the trigger returns.
    ASSERT_TRUE(waitUntil([&] { return !v.gallery().hasPictures(); }));
    EXPECT_FALSE(v.enlargedSheet());
    EXPECT_FALSE(v.controls()->isVisibleTo(&v));
    EXPECT_EQ(persisted.size(), 1u);
}

TEST_F(GalleryViewTest, TheControlsRowShowsTheCoverMarkOrTheCoverButton) {
    draft = detailsWithPictures(3);
    // The warning sits on the second picture, so paging there has to bring up the review note and
    // swap the cover mark for the cover button.
    draft.images->at(1).reviewWarning = "Dialog";
    // No files are written here: the row and the note follow the draft, whether or not a picture
    // decodes.
    auto& v = makeView();
    auto* row = v.controls();
    EXPECT_EQ(row->counter()->text(), "1 / 3");
    EXPECT_TRUE(row->previousButton()->isEnabled());
    EXPECT_TRUE(row->coverMark()->isVisibleTo(&v));
    EXPECT_FALSE(row->coverButton()->isVisibleTo(&v));
    EXPECT_FALSE(v.reviewNote()->isVisibleTo(&v));

    row->nextButton()->click();
    EXPECT_EQ(row->counter()->text(), "2 / 3");
    EXPECT_FALSE(row->coverMark()->isVisibleTo(&v));
    EXPECT_TRUE(row->coverButton()->isVisibleTo(&v));
    EXPECT_TRUE(v.reviewNote()->isVisibleTo(&v));
    EXPECT_EQ(row->menuButton()->accessibleName(), "Bildaktionen");
    EXPECT_EQ(row->menu()->actions().size(), 1);
}

TEST_F(GalleryViewTest, TheHandleResizesThePictureByDragDoubleClickAndKeys) {
    draft = detailsWithPictures(2);
    auto& v = makeView(220, 440);
    auto* handle = v.handle();
    const QPointF start(100, 7);

    // The enter event is sent by hand because no real pointer moves over the handle.
    QEnterEvent enter(start, handle->mapTo(handle->window(), start), handle->mapToGlobal(start));
    QCoreApplication::sendEvent(handle, &enter);
    EXPECT_TRUE(v.gallery().resizing());
    EXPECT_EQ(handle->cursor().shape(), Qt::SizeVerCursor);

    mouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // A move has no button of its own but lists the left one as held. Half a pixel is too little
    // to begin a drag, so a shaky click leaves the height alone.
    mouse(handle, QEvent::MouseMove, start + QPointF(0, 0.5), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(v.gallery().dragStart()) << "below the threshold nothing moves";
    // The distance counts from the press and not from where the threshold was passed: 220 + 60
    // gives 280.
    mouse(handle, QEvent::MouseMove, start + QPointF(0, 60), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(v.gallery().preferredHeight(), 280);
    EXPECT_EQ(v.picture()->height(), 280) << "the picture follows the pointer";
    // 220 + 500 would be 720, so the limit of 440 applies.
    mouse(handle, QEvent::MouseMove, start + QPointF(0, 500), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(v.gallery().preferredHeight(), 440);
    mouse(handle, QEvent::MouseButtonRelease, start + QPointF(0, 500), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(v.gallery().dragStart());

    // The double-click clears the stored height to 0, and the picture returns to its default of
    // 220.
    mouse(handle, QEvent::MouseButtonDblClick, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(v.gallery().preferredHeight(), 0);
    EXPECT_EQ(v.picture()->height(), 220);

    // With no stored height the step starts from the shown one: 220 − 32 is 188. The step back
    // stores 220 as a preference, which is not the same as the 0 before.
    key(handle, Qt::Key_Up);
    EXPECT_EQ(v.gallery().preferredHeight(), 188);
    key(handle, Qt::Key_Down);
    EXPECT_EQ(v.gallery().preferredHeight(), 220);

    // Leaving ends the hover state and must also give the normal cursor back.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle, &leave);
    EXPECT_FALSE(v.gallery().resizing());
    EXPECT_EQ(handle->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(persisted.empty());
}

TEST_F(GalleryViewTest, TheHandleIsOneAdjustableAccessibilityElement) {
    auto& v = makeView(220, 440);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(v.handle());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->text(QAccessible::Name), "Bildhöhe ändern");
    EXPECT_EQ(element->text(QAccessible::Value), "220 Punkte");
    EXPECT_EQ(element->text(QAccessible::Description),
              "Nach oben oder unten ziehen. Doppelklick setzt die Bildhöhe zurück.");
    // The handle has to appear as a single element, without its inner parts showing up as
    // children.
    EXPECT_EQ(element->childCount(), 0);
    auto* actions = element->actionInterface();
    ASSERT_TRUE(actions);
    // One step adds 32 to the default: 220 becomes 252. The two decreases below lead through 220
    // to 188.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(element->text(QAccessible::Value), "252 Punkte");
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(v.gallery().preferredHeight(), 188);
    // Pressing is neither an increase nor a decrease, so it must leave the height at 188.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(v.gallery().preferredHeight(), 188) << "other adjustments do nothing";
    EXPECT_EQ(v.handle()->toolTip(), "Bildhöhe ziehen · Doppelklick für Standardhöhe");
}

} // namespace
} // namespace qel::test
