// The toast above the DAW in virtual time: how long each kind stays, replacing and fading, the slot
// buttons and where clicks go, the screen it picks, when it stays away; and screenshots for review.

#include "Orrelin/InsertFeedback/InsertStatusIcon.h"
#include "Orrelin/InsertFeedback/InsertToast.h"
#include "Orrelin/InsertFeedback/ProToolsSlotButtons.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "support/SimulatedSystemAppearance.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using Kind = InsertToast::Kind;
using namespace std::chrono_literals;

QString characters(int count) {
    return QString(count, QLatin1Char('x'));
}

class InsertToastTest : public ::testing::Test {
protected:
    InsertToastTest() { userDefaults().remove(StudioAppearance::key); }

    void advance(std::chrono::duration<double> seconds) {
        scheduler.advance(std::chrono::duration_cast<Scheduler::Duration>(seconds));
    }
    QString shownText() const {
        auto* label =
            toast.panel() ? toast.panel()->findChild<QLabel*>(QStringLiteral("toastMessage")) : nullptr;
        return label ? label->text() : QString();
    }
    InsertToast::SlotChoice offer(std::vector<ProToolsInsertSlot> offered) {
        return {std::move(offered), [this](ProToolsInsertSlot slot) {
                    picked.push_back(slot);
                    shownWhenPicked = toast.isShown() && toast.fading();
                }};
    }

    VirtualScheduler scheduler;
    SimulatedSystemAppearance desktop;
    bool enabled = true;
    InsertToast toast{{scheduler, desktop, QStringLiteral("Vellumo"), [this] { return enabled; }}};
    std::vector<ProToolsInsertSlot> picked;
    bool shownWhenPicked = false;
};

TEST(InsertToastTimes, ByKindReadingTimeAndSlots) {
    struct Case {
        QString text;
        Kind kind;
        std::optional<double> duration;
        bool offer;
        double seconds;
    };
    // "é" written as e and a combining accent is one character to the reader.
    const QString decomposed = QString::fromUtf8("e\u0301").repeated(143);
    const std::vector<Case> cases{
        {QStringLiteral("ok"), Kind::success, std::nullopt, false, 3.5},
        {characters(55), Kind::failure, std::nullopt, false, 10},
        {characters(330), Kind::failure, std::nullopt, false, 24},
        {characters(143), Kind::failure, std::nullopt, false, 13},
        {characters(150), Kind::info, std::nullopt, false, 150 / 11.0},
        {decomposed, Kind::failure, std::nullopt, false, 13},
        {characters(5), Kind::progress, std::nullopt, false, 30},
        {characters(330), Kind::failure, std::nullopt, true, 20},
        {QStringLiteral("ok"), Kind::success, std::nullopt, true, 20},
        {QStringLiteral("Läuft noch"), Kind::info, 3.0, false, 3},
        {QStringLiteral("Läuft noch"), Kind::info, 3.0, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_DOUBLE_EQ(InsertToast::displayTime(c.text, c.kind, c.duration, c.offer), c.seconds);
    }
}

TEST(InsertToastPlace, WidthScreenAndOrigin) {
    EXPECT_EQ(InsertToast::contentWidth(QRect(0, 0, 400, 300)), 352);
    EXPECT_EQ(InsertToast::contentWidth(QRect(0, 0, 489, 300)), 440);
    EXPECT_EQ(InsertToast::contentWidth(QRect(0, 0, 2560, 1400)), 440);

    const QRect firstFrame(0, 0, 1920, 1080), firstVisible(0, 25, 1920, 1055);
    const QRect secondFrame(1920, 0, 1280, 800), secondVisible(1920, 0, 1280, 760);
    const std::vector<std::pair<QRect, QRect>> screens{{firstFrame, firstVisible},
                                                       {secondFrame, secondVisible}};
    EXPECT_EQ(InsertToast::visibleFrame(screens, firstVisible, QPoint(2500, 400)), secondVisible);
    EXPECT_EQ(InsertToast::visibleFrame(screens, firstVisible, QPoint(10, 10)), firstVisible);
    EXPECT_EQ(InsertToast::visibleFrame(screens, firstVisible, QPoint(-50, -50)), firstVisible);
    EXPECT_EQ(InsertToast::visibleFrame({}, std::nullopt, QPoint(0, 0)), std::nullopt);
    // Top centre of the second display, 18 points below its visible area's top edge.
    EXPECT_EQ(InsertToast::origin(secondVisible, QSize(440, 80)), QPoint(1920 + 640 - 220, 18));
}

TEST_F(InsertToastTest, EachToastStaysItsTimeAndFadesOut) {
    struct Case {
        Kind kind;
        QString text;
        std::optional<double> duration;
        double seconds;
    };
    const std::vector<Case> cases{
        {Kind::success, QStringLiteral("Comp → Vocals · Insert A"), std::nullopt, 3.5},
        {Kind::failure, characters(143), std::nullopt, 13},
        {Kind::progress, QStringLiteral("Prüfe Zielspur …"), std::nullopt, 30},
        {Kind::info, QStringLiteral("Läuft noch: ein anderer Insert. Klicke danach erneut."), 3.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        toast.show(c.text, c.kind, c.duration);
        ASSERT_TRUE(toast.isShown());
        EXPECT_EQ(shownText(), c.text);
        advance(std::chrono::duration<double>(c.seconds - 0.01));
        EXPECT_TRUE(toast.isShown());
        EXPECT_FALSE(toast.fading());
        advance(0.02s);
        EXPECT_TRUE(toast.fading());
        advance(std::chrono::duration<double>(InsertToast::fadeSeconds));
        EXPECT_FALSE(toast.isShown());
    }
}

TEST_F(InsertToastTest, ANewToastReplacesTheOldOneInThePanelAndOnlyItsTimerHides) {
    toast.show(characters(55), Kind::failure);
    QWidget* panel = toast.panel();
    advance(5s);
    toast.show(QStringLiteral("Eingesetzt"), Kind::success);
    EXPECT_EQ(toast.panel(), panel);
    EXPECT_EQ(shownText(), QStringLiteral("Eingesetzt"));
    advance(3.4s);
    EXPECT_TRUE(toast.isShown());
    advance(0.1s + std::chrono::duration<double>(InsertToast::fadeSeconds));
    EXPECT_FALSE(toast.isShown());
    // The first toast's 10 seconds pass without a trace; a third toast lives its full time.
    toast.show(QStringLiteral("Dritter"), Kind::success, 8.0);
    advance(2s);
    EXPECT_TRUE(toast.isShown());
    advance(6.2s);
    EXPECT_FALSE(toast.isShown());
}

TEST_F(InsertToastTest, AToastDuringTheFadeStays) {
    toast.show(QStringLiteral("Erster"), Kind::success);
    toast.hide();
    advance(0.06s);
    EXPECT_TRUE(toast.fading());
    toast.show(QStringLiteral("Zweiter"), Kind::success);
    EXPECT_FALSE(toast.fading());
    advance(1s);
    EXPECT_TRUE(toast.isShown());
    EXPECT_DOUBLE_EQ(toast.panel()->windowOpacity(), 1.0);
    EXPECT_EQ(shownText(), QStringLiteral("Zweiter"));
}

TEST_F(InsertToastTest, NothingShowsForAnEmptyTextOrASwitchedOffLog) {
    toast.show(QString(), Kind::failure);
    EXPECT_EQ(toast.panel(), nullptr);
    enabled = false;
    toast.show(QStringLiteral("Text"), Kind::failure);
    toast.showIfAppInBackground(QStringLiteral("Text"), Kind::failure);
    EXPECT_EQ(toast.panel(), nullptr);
    EXPECT_EQ(scheduler.pending(), 0u);
}

TEST_F(InsertToastTest, SlotsTakeClicksAndAPickHidesTheToastFirst) {
    toast.show(QStringLiteral("Kein Platz frei."), Kind::failure);
    QWidget* panel = toast.panel();
    // Without slots clicks pass through to the window below; the panel never takes focus.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel->windowType(), Qt::Tool);

    toast.show(QStringLiteral("Kein Platz frei."), Kind::failure, std::nullopt,
               offer({ProToolsInsertSlot::c, ProToolsInsertSlot::d}));
    EXPECT_FALSE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_DOUBLE_EQ(toast.displayTime(), 20);
    QCoreApplication::processEvents();
    auto* buttons = panel->findChild<ProToolsSlotButtons*>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->showsRow());
    auto* d = panel->findChild<QPushButton*>(QStringLiteral("slotD"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->toolTip(), QStringLiteral("Plugin in Insert D einsetzen"));
    EXPECT_EQ(d->accessibleName(), QStringLiteral("In Insert D einsetzen"));
    d->click();
    EXPECT_EQ(picked, std::vector<ProToolsInsertSlot>{ProToolsInsertSlot::d});
    EXPECT_TRUE(shownWhenPicked);
    advance(std::chrono::duration<double>(InsertToast::fadeSeconds));
    EXPECT_FALSE(toast.isShown());
    // A pick whose toast is gone still runs.
    auto choice = offer({ProToolsInsertSlot::a});
    {
        InsertToast gone{{scheduler, desktop}};
        gone.show(QStringLiteral("Kein Platz"), Kind::failure, std::nullopt, choice);
        auto* a = gone.panel()->findChild<QPushButton*>(QStringLiteral("slotA"));
        ASSERT_NE(a, nullptr);
        a->click();
    }
    EXPECT_EQ(picked.back(), ProToolsInsertSlot::a);
}

TEST_F(InsertToastTest, SlotButtonsTurnIntoAMenuWhenTheRowDoesNotFit) {
    std::vector<ProToolsInsertSlot> all(proToolsInsertSlot::allCases.begin(),
                                        proToolsInsertSlot::allCases.end());
    ProToolsSlotButtons buttons(offer(all));
    buttons.resize(buttons.sizeHint());
    EXPECT_TRUE(buttons.showsRow());
    buttons.resize(120, buttons.height());
    EXPECT_FALSE(buttons.showsRow());
    ASSERT_NE(buttons.menuButton()->menu(), nullptr);
    const auto items = buttons.menuButton()->menu()->actions();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[9]->text(), QStringLiteral("Insert J"));
    items[2]->trigger();
    EXPECT_EQ(picked.back(), ProToolsInsertSlot::c);
}

TEST_F(InsertToastTest, InTheBackgroundOnlyUnlessAnOrdinaryWindowIsKey) {
    QWidget main;
    main.resize(300, 200);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &main; }));
    toast.showIfAppInBackground(QStringLiteral("Eingesetzt"), Kind::success);
    EXPECT_FALSE(toast.isShown());

    QWidget deck(nullptr, Qt::Tool);
    deck.resize(200, 100);
    deck.show();
    deck.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &deck; }));
    toast.showIfAppInBackground(QStringLiteral("Eingesetzt"), Kind::success);
    EXPECT_TRUE(toast.isShown());
    // It did not take the key window from the panel.
    EXPECT_EQ(QApplication::activeWindow(), &deck);
}

class InsertToastScreenshot : public InsertToastTest, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(InsertToastScreenshot, SuccessFailureWithSlotsAndProgress) {
    desktop.set(GetParam());
    const QString scheme = GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    struct Shot {
        const char* name;
        QString text;
        Kind kind;
        bool offer;
        std::string icon;
    };
    const std::vector<Shot> shots{
        {"insert-toast-success", QString::fromUtf8("Pro-Q 3 → Vocals · Insert C"), Kind::success, false,
         "checkmark.circle.fill"},
        {"insert-toast-failure-slots",
         QString::fromUtf8(
             "Auf «Vocals» ist hinter dem letzten Effekt kein Insert frei. Wähle einen freien Insert."),
         Kind::failure, true, "exclamationmark.triangle.fill"},
        {"insert-toast-progress", QString::fromUtf8("Prüfe Zielspur und Einfügeposition in Pro Tools …"),
         Kind::progress, false, ""},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        toast.show(shot.text, shot.kind, std::nullopt,
                   shot.offer ? std::optional(offer(
                                    {ProToolsInsertSlot::c, ProToolsInsertSlot::d, ProToolsInsertSlot::e}))
                              : std::nullopt);
        QCoreApplication::processEvents();
        auto* icon = toast.panel()->findChild<InsertStatusIcon*>();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->spinning(), shot.kind == Kind::progress);
        EXPECT_EQ(icon->symbol(), shot.icon);
        QStringList texts{QStringLiteral("Vellumo")};
        if (shot.offer)
            texts << QStringLiteral("Insert wählen") << QStringLiteral("D");
        EXPECT_TRUE(saveScreenshot(
            *toast.panel(),
            screenshotFolder() + QStringLiteral("/%1-%2.png").arg(QString::fromLatin1(shot.name), scheme),
            texts));
        auto* message = toast.panel()->findChild<QLabel*>(QStringLiteral("toastMessage"));
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, InsertToastScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace qel::test
