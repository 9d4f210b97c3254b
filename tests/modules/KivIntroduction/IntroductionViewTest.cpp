/*
 * Drives real introduction windows through their buttons and their model, then checks what the
 * window shows and what was recorded. Most tests build pages, wrap them in Shown, which creates
 * and shows a controller, and read the view, the model and the current page back through it.
 * Buttons are mostly pressed through accessibility actions, so those tests also cover the path
 * that assistive technology takes. Many effects arrive through the event loop, such as page
 * removal, finished work and the entrance, so the tests wait for a condition before they check it.
 * StepGuide is tested as a widget of its own.
 */
#include "IntroductionTestSupport.h"

#include "modules/KivIntroduction/IntroductionController.h"
#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionPages.h"
#include "modules/KivIntroduction/IntroductionView.h"
#include "modules/KivIntroduction/IntroductionViews.h"
#include "modules/KivIntroduction/LicenseIntroductionPage.h"
#include "modules/KivIntroduction/LicenseTextEditorTextEditor.h"
#include "modules/KivIntroduction/NavigationButtons.h"
#include "modules/KivIntroduction/OperationPage.h"
#include "modules/KivIntroduction/StartIntroductionPage.h"
#include "modules/KivIntroduction/StepGuide.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/QuitCatcher.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace KivIntroduction;
using namespace introduction_test;
using namespace std::chrono_literals;

namespace {

QStringList unnamed(const QWidget &window)
{
    return testing_support::unnamedControls(window);
}

// Presses the button as assistive technology does; the click comes a moment later.
bool press(QAbstractButton *button)
{
    // A findChild() that found nothing ends here as a failed assertion in the test instead of a
    // crash.
    if (!button)
        return false;
    // The spy has to exist before the action, since the click may come during the call or after
    // it. The list is looked at before wait(), because wait() only notices a further click and
    // would run out of time on one already recorded.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    return testing_support::doAccessibleAction(*button, QStringLiteral("Press"))
        && (!clicked.isEmpty() || clicked.wait(int(testing_support::patience.count())));
}

// An introduction window over the given pages, shown; transitions take no time.
struct Shown
{
    // Without a checker it makes a CountingChecker, whose answer is true, so show() brings the
    // window up. The constructor does not wait for the window to appear on screen; a test that
    // needs that waits itself.
    explicit Shown(QList<IntroductionPagePointer> pages, std::shared_ptr<ShouldDisplayIntroductionChecker> checker = {},
        double transition = 0)
        : controller(IntroductionConfiguration {pages, transition,
                         checker ? checker : std::make_shared<CountingChecker>(), false},
              IntroductionStyle::plain(), QSize(900, 640))
    {
        controller.show();
    }
    IntroductionView &view() const { return *controller.windowController().view(); }
    IntroductionModel &model() const { return view().model(); }
    QWidget &window() const { return *controller.windowController().window(); }
    QString currentId() const { return model().currentPage()->id(); }
    // Changes with each move, so ask again after navigating. A pointer kept from before may belong
    // to a page that is being deleted.
    QWidget *page() const { return view().pageView(); }

    IntroductionController controller;
};

TEST(IntroductionView, NavigatesForwardBackOverSkippedPagesAndFinishes)
{
    const auto a = page(QStringLiteral("a"));
    const auto skipped = page(QStringLiteral("skipped"), false);
    const auto b = page(QStringLiteral("b"));
    const auto c = page(QStringLiteral("c"));
    auto checker = std::make_shared<CountingChecker>();
    Shown shown({a, skipped, b, c}, checker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    IntroductionView &view = shown.view();
    EXPECT_TRUE(unnamed(shown.window()).isEmpty()) << unnamed(shown.window()).join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(view.bottomBar()->isVisible());
    EXPECT_FALSE(view.goBackButton()->isEnabled());
    EXPECT_TRUE(view.continueButton()->isVisible());
    EXPECT_FALSE(view.finishButton()->isVisible());

    // The view deletes this page after the move. A QPointer turns null when that happens, where a
    // plain pointer would dangle.
    QPointer<QWidget> first = shown.page();
    // The page between a and b is not required, so one press goes straight to b.
    ASSERT_TRUE(press(view.continueButton()));
    EXPECT_EQ(shown.currentId(), QStringLiteral("b"));
    EXPECT_EQ(shown.page()->objectName(), QStringLiteral("page-b"));
    // The page that went is out of sight at once, and gone soon after.
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(testing_support::waitUntil([&] { return first.isNull(); }));
    // Skipped pages count towards the progress: b is third of four pages, 3 / 4 = 0.75. Counting
    // only the required ones would give 2 / 3.
    EXPECT_DOUBLE_EQ(view.progressCircle()->value(), 0.75);
    EXPECT_TRUE(view.goBackButton()->isEnabled());

    // Going back passes over the skipped page too, so it takes two presses of Continue afterwards
    // to reach c.
    ASSERT_TRUE(press(view.goBackButton()));
    EXPECT_EQ(shown.currentId(), QStringLiteral("a"));
    ASSERT_TRUE(press(view.continueButton()));
    ASSERT_TRUE(press(view.continueButton()));
    EXPECT_EQ(shown.currentId(), QStringLiteral("c"));
    // The last required page: Finish in Continue's place.
    EXPECT_FALSE(view.continueButton()->isVisible());
    EXPECT_TRUE(view.finishButton()->isVisible());
    EXPECT_TRUE(view.finishButton()->isEnabled());
    // Reaching the last page records nothing yet; the mark comes with Finish.
    EXPECT_EQ(checker->marks, 0);

    ASSERT_TRUE(press(view.finishButton()));
    EXPECT_FALSE(shown.window().isVisible());
    EXPECT_EQ(checker->marks, 1);
}

TEST(IntroductionView, APageWithoutBottomBarHidesItAndTheDivider)
{
    const auto bare = page(QStringLiteral("bare"), true, false);
    const auto next = page(QStringLiteral("next"));
    Shown shown({bare, next});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    EXPECT_FALSE(shown.view().bottomBar()->isVisible());
    // Looked up by object name, and present but hidden in the plain style. The inset style makes
    // no divider at all, as its own test shows.
    EXPECT_FALSE(shown.view().findChild<QWidget *>(QStringLiteral("bottomBarDivider"))->isVisible());
    shown.model().moveForward();
    EXPECT_TRUE(shown.view().bottomBar()->isVisible());
}

TEST(IntroductionView, PagesSlideInFromTheSideTheyMoveTo)
{
    const auto a = page(QStringLiteral("a"));
    const auto b = page(QStringLiteral("b"));
    // The one window here with a transition that takes time, so that positions during the slide
    // can be seen.
    Shown shown({a, b}, {}, 0.2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    const int left = shown.view().findChild<QWidget *>(QStringLiteral("pageArea"))->rect().left();
    shown.model().moveForward();
    QPointer<QWidget> incoming = shown.page();
    // Read straight after the move, before the event loop can advance the slide. A page reached by
    // going forward starts to the right of its resting place.
    EXPECT_GT(incoming->x(), left);
    ASSERT_TRUE(testing_support::waitUntil([&] { return incoming->x() == left; }));
    shown.model().moveBackward();
    // Going back is the mirror image: the page comes in from the left. The one held in incoming is
    // now the page that leaves.
    EXPECT_LT(shown.page()->x(), left);
    // The page that left goes once it is out of sight.
    EXPECT_TRUE(testing_support::waitUntil([&] { return incoming.isNull(); }));
}

TEST(IntroductionView, APageAskingForTheNormalLevelLowersTheWindowAndTheClientsFollow)
{
    const auto a = page(QStringLiteral("a"));
    const auto low = page(QStringLiteral("low"));
    // Set before the window is built. The pointer is null by default, so page a never asks for the
    // normal level.
    low->normalLevel = std::make_shared<bool>(true);
    QWidget client;
    new AdjustWindowLevelToIntroductionModifier(&client, 0);
    // Both spies watch the shared notification centre from before the window exists, so the check
    // for no notifications covers its opening as well.
    QSignalSpy decreased(&IntroductionWindowLevelNotifications::center(),
        &IntroductionWindowLevelNotifications::didDecreaseIntroductionWindowLevel);
    QSignalSpy increased(&IntroductionWindowLevelNotifications::center(),
        &IntroductionWindowLevelNotifications::didIncreaseIntroductionWindowLevel);
    Shown shown({a, low});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    // The level and the stay-on-top flag go together: 24 with the flag on ordinary pages, 0
    // without it on the page that asks for the normal level.
    EXPECT_EQ(windowLevelOf(&shown.window()), 24);
    EXPECT_TRUE(shown.window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(decreased.size() + increased.size(), 0); // nothing on the first page

    shown.model().moveForward();
    EXPECT_EQ(decreased.size(), 1);
    EXPECT_EQ(windowLevelOf(&shown.window()), 0);
    EXPECT_FALSE(shown.window().windowFlags() & Qt::WindowStaysOnTopHint);
    // Changing the flags of a shown window hides it in Qt, so this checks that it is showing again
    // afterwards.
    EXPECT_TRUE(shown.window().isVisible());
    EXPECT_EQ(windowLevelOf(&client), 0);

    shown.model().moveBackward();
    EXPECT_EQ(increased.size(), 1);
    EXPECT_EQ(windowLevelOf(&shown.window()), 24);
    EXPECT_EQ(windowLevelOf(&client), 24);
}

TEST(IntroductionController, AsksTheCheckerUnlessForcedAndAModalRunEndsWhenTheWindowCloses)
{
    const auto only = page(QStringLiteral("only"));
    auto checker = std::make_shared<CountingChecker>();
    // The checker refuses, so show() and runModal() both return false, the window stays hidden and
    // the callback is not called. Passing true to show() goes past the checker.
    checker->answer = false;
    IntroductionController controller(
        IntroductionConfiguration {{only}, 0, checker, false}, IntroductionStyle::inset(), QSize(600, 400));
    int ended = 0;
    EXPECT_FALSE(controller.show());
    EXPECT_FALSE(controller.runModal(true, [&ended] { ++ended; }));
    EXPECT_FALSE(controller.windowController().window()->isVisible());
    EXPECT_TRUE(controller.show(true));
    EXPECT_TRUE(controller.windowController().window()->isVisible());
    EXPECT_FALSE(controller.windowController().isModal());
    // Closed again so that the modal run below starts from a hidden window.
    controller.windowController().window()->close();

    checker->answer = true;
    // Returns at once: the window runs in the application's own loop.
    EXPECT_TRUE(controller.runModal(true, [&ended] { ++ended; }));
    EXPECT_TRUE(controller.windowController().isModal());
    EXPECT_EQ(controller.windowController().window()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(ended, 0);
    // There is no next page, so moving on finishes the introduction: the window closes, the
    // callback runs once and the modal state is cleared.
    controller.windowController().view()->model().moveForward(); // past the only page
    EXPECT_EQ(ended, 1);
    // One mark for the whole test so far: the forced showing that was merely closed added none.
    EXPECT_EQ(checker->marks, 1);
    EXPECT_FALSE(controller.windowController().isModal());
    EXPECT_FALSE(controller.windowController().window()->isVisible());

    // Shown normally afterwards, closing it ends no run.
    QSignalSpy runEnded(&controller.windowController(), &IntroductionWindowController::modalRunEnded);
    // Checks both ways of hearing about the end of a run. The signal stays silent and the count
    // stays at 1, so the callback of the finished run is not called a second time.
    EXPECT_TRUE(controller.show());
    controller.windowController().window()->close();
    EXPECT_EQ(runEnded.size(), 0);
    EXPECT_EQ(ended, 1);
}

TEST(IntroductionView, TheInsetStyleFramesThePageAreaAndDropsTheDivider)
{
    const auto a = page(QStringLiteral("a"));
    IntroductionController controller(IntroductionConfiguration {{a}, 0, std::make_shared<CountingChecker>(), false},
        IntroductionStyle::inset(), QSize(600, 400));
    controller.show();
    IntroductionView &view = *controller.windowController().view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.windowController().window()));
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("bottomBarDivider")), nullptr);
    // The inset style leaves 8 pixels above and to the left of the page area, and the mask checked
    // next clips the area to a shape.
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("pageArea"))->geometry().topLeft(), QPoint(8, 8));
    EXPECT_FALSE(view.findChild<QWidget *>(QStringLiteral("pageArea"))->mask().isEmpty());
}

TEST(LicenseIntroductionPage, ShowsTheProgramsAgreementAcceptMovesOnAndRejectQuits)
{
    const auto start = page(QStringLiteral("a"));
    const auto license = std::make_shared<LicenseIntroductionPage>(QStringLiteral("License.html"));
    const auto end = page(QStringLiteral("end"));
    // Declared outside both blocks so that its count spans the two windows. It is 1 after Reject
    // and still 1 after Accept, which shows that accepting asks for no quit.
    QuitCatcher quits;
    {
        Shown shown({license, start, end});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
        EXPECT_TRUE(unnamed(shown.window()).isEmpty()) << unnamed(shown.window()).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(shown.view().bottomBar()->isVisible());
        auto *text = shown.page()->findChild<LicenseTextEditorTextEditor *>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Quillary End-User License Agreement")));
        EXPECT_EQ(text->size(), QSize(700, 350));
        // The text can be neither selected nor edited, and the scroll bar always shows.
        EXPECT_EQ(text->textInteractionFlags(), Qt::NoTextInteraction);
        EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        ASSERT_TRUE(press(shown.page()->findChild<QPushButton *>(QStringLiteral("rejectButton"))));
        // Opens the defaults file afresh instead of asking an object already in memory, so the
        // answer must have reached the disk by now.
        const platform::UserDefaults written(platform::UserDefaults::standardFilePath());
        // A missing key would give an invalid QVariant, which does not equal false, so this proves
        // that the refusal itself was written.
        EXPECT_EQ(written.value(QStringLiteral("didAcceptLicense")), QVariant(false));
        EXPECT_EQ(quits.deliveredQuits(), 1);
        EXPECT_EQ(shown.currentId(), QStringLiteral("license"));
    }
    {
        // The next start asks again; Accept is written out at once and moves on.
        Shown shown({license, start, end});
        // The same page object as in the first window: a refusal leaves it required, so it is
        // shown again.
        EXPECT_TRUE(license->isRequired());
        ASSERT_TRUE(press(shown.page()->findChild<QPushButton *>(QStringLiteral("acceptButton"))));
        const platform::UserDefaults written(platform::UserDefaults::standardFilePath());
        EXPECT_EQ(written.value(QStringLiteral("didAcceptLicense")), QVariant(true));
        EXPECT_EQ(shown.currentId(), QStringLiteral("a"));
        // Accepted: going back never lands on it again.
        EXPECT_FALSE(shown.model().canGoBack());
        EXPECT_EQ(quits.deliveredQuits(), 1);
    }
}

TEST(LicenseIntroductionPage, AcceptingTheLastRequiredPageEndsTheIntroduction)
{
    const auto license = std::make_shared<LicenseIntroductionPage>(QStringLiteral("Agreement"), QStringLiteral("License.html"));
    auto checker = std::make_shared<CountingChecker>();
    Shown shown({license}, checker);
    // With no page after the agreement, accepting does what Finish does: the window closes and the
    // checker gets its one mark.
    ASSERT_TRUE(press(shown.page()->findChild<QPushButton *>(QStringLiteral("acceptButton"))));
    EXPECT_FALSE(shown.window().isVisible());
    EXPECT_EQ(checker->marks, 1);
}

TEST(LicenseIntroductionPage, AMissingDocumentSaysSoInThePage)
{
    const auto license = std::make_shared<LicenseIntroductionPage>(QStringLiteral("NoSuchAgreement.html"));
    Shown shown({license});
    // The page still builds its text view when the document cannot be found, and puts the message
    // in it where the agreement would be.
    auto *text = shown.page()->findChild<LicenseTextEditorTextEditor *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("The license agreement could not be read."));
}

TEST(OperationPage, LocksNavigationWhileItWorksThenWaitsOrMovesOn)
{
    for (const bool automatically : {false, true}) {
        SCOPED_TRACE(automatically ? "moving on by itself" : "waiting for Continue");
        // Made anew for each round, since a finished promise cannot be started again.
        auto promise = std::make_shared<QPromise<void>>();
        int runs = 0;
        const auto a = page(QStringLiteral("a"));
        const auto work = std::make_shared<OperationPage>(QStringLiteral("work"), QStringLiteral("Setting up"),
            QStringLiteral("One moment"), std::nullopt, automatically, [promise, &runs] {
                // Counts the calls, so the test can tell that showing the page starts the work
                // once and that finishing it does not start it again.
                ++runs;
                promise->start();
                return promise->future();
            });
        const auto end = page(QStringLiteral("end"));
        Shown shown({a, work, end});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
        shown.model().moveForward();
        auto *view = shown.page()->findChild<OperationPageView *>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isWorking());
        EXPECT_EQ(runs, 1);
        // Both directions are locked while the promise is open; the page that waits for Continue
        // frees both when it is done.
        EXPECT_FALSE(shown.view().continueButton()->isEnabled());
        EXPECT_FALSE(shown.view().goBackButton()->isEnabled());
        EXPECT_TRUE(unnamed(shown.window()).isEmpty()) << unnamed(shown.window()).join(QLatin1Char('\n')).toStdString();

        promise->finish();
        // The order of the two conditions matters. When the page moves on by itself its view may
        // already be deleted, and the test of the id then keeps isDone() from being called on it.
        ASSERT_TRUE(testing_support::waitUntil([&] { return shown.currentId() != QStringLiteral("work") || view->isDone(); }));
        if (automatically) {
            EXPECT_EQ(shown.currentId(), QStringLiteral("end"));
        } else {
            EXPECT_EQ(shown.currentId(), QStringLiteral("work"));
            EXPECT_FALSE(view->isWorking());
            EXPECT_TRUE(shown.view().continueButton()->isEnabled());
            EXPECT_TRUE(shown.view().goBackButton()->isEnabled());
        }
        EXPECT_EQ(runs, 1);
    }
}

TEST(OperationPage, ComingBackRunsTheWorkAgain)
{
    int runs = 0;
    const auto work = std::make_shared<OperationPage>(QStringLiteral("work"), QStringLiteral("Setting up"), std::nullopt,
        std::nullopt, false, [&runs] {
            ++runs;
            // A default-constructed QFuture already counts as finished, so the page is done
            // without a promise to complete.
            return QFuture<void>();
        });
    const auto end = page(QStringLiteral("end"));
    Shown shown({work, end});
    ASSERT_TRUE(testing_support::waitUntil([&] { return shown.model().canGoNext(); }));
    shown.model().moveForward();
    shown.model().moveBackward();
    // Both conditions are needed: the second run has to have started, and it has to be over so
    // that the way forward is open again.
    ASSERT_TRUE(testing_support::waitUntil([&] { return runs == 2 && shown.model().canGoNext(); }));
}

TEST(StartIntroductionPage, PlaysItsEntranceOnceThenContinueMovesOn)
{
    // Has to come before Shown, which builds the page and may start its entrance.
    StartIntroductionPage::setEntranceTimes(1ms, 2ms);
    const auto start = std::make_shared<StartIntroductionPage>(QStringLiteral("Welcome to Quillary"),
        QStringLiteral("Workspaces open everything a task needs at once."));
    const auto next = page(QStringLiteral("next"));
    Shown shown({start, next});
    auto *view = shown.page()->findChild<StartIntroductionPageView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(shown.view().bottomBar()->isVisible());
    auto *continueButton = view->findChild<NavigationButton *>();
    ASSERT_NE(continueButton, nullptr);
    // The page brings its own Continue button in place of the bottom bar, and keeps it hidden
    // until the entrance is over.
    EXPECT_FALSE(continueButton->isVisible());
    // Set up before the wait for the window, so that both state changes are caught; the second one
    // leads to ready.
    QSignalSpy states(view, &StartIntroductionPageView::stateChanged);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->state() == StartIntroductionPage::AnimationState::ready; }));
    EXPECT_EQ(states.size(), 2);
    EXPECT_TRUE(continueButton->isVisible());
    // The icon may still be changing size when the state is already ready, so its final side of
    // 120 is waited for separately.
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->iconSide() == 120; }));
    EXPECT_TRUE(unnamed(shown.window()).isEmpty()) << unnamed(shown.window()).join(QLatin1Char('\n')).toStdString();

    // Shown again in the same place, the entrance does not start over.
    shown.window().hide();
    shown.window().show();
    EXPECT_EQ(view->state(), StartIntroductionPage::AnimationState::ready);
    ASSERT_TRUE(press(continueButton));
    EXPECT_EQ(shown.currentId(), QStringLiteral("next"));
}

TEST(SimplePages, ShowTheirTextsAndTheFinalPageFinishes)
{
    QPixmap picture(400, 200);
    picture.fill(Qt::darkCyan);
    const auto centered = std::make_shared<CenteredTextPage>(QStringLiteral("centered"), QStringLiteral("Workspaces"));
    const auto withImage = std::make_shared<TextWithImageIntroductionPage>(QStringLiteral("image"),
        QStringLiteral("Search"), QStringLiteral("Find any workspace by typing."), picture,
        TextWithImageIntroductionPage::Orientation::horizontal, 24);
    const auto final = std::make_shared<FinalIntroductionPage>(QStringLiteral("All set"), QStringLiteral("Enjoy."));
    auto checker = std::make_shared<CountingChecker>();
    Shown shown({centered, withImage, final}, checker);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window()));
    EXPECT_EQ(shown.page()->findChild<TitleView *>()->text(), QStringLiteral("Workspaces"));
    // This page was given no second text, and then no subtitle is created at all, not even an
    // empty one.
    EXPECT_EQ(shown.page()->findChild<SubtitleView *>(), nullptr);

    shown.model().moveForward();
    auto *subtitle = shown.page()->findChild<SubtitleView *>();
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->alignment() & Qt::AlignLeft);
    auto *image = shown.page()->findChild<ScaledImageView *>();
    ASSERT_NE(image, nullptr);
    // With the horizontal orientation the picture stands to the right of the text. The subtitle
    // may sit inside a nested widget, so its position is mapped to the page before the two are
    // compared.
    EXPECT_GT(image->x(), subtitle->mapTo(shown.page(), QPoint()).x());

    shown.model().moveForward();
    EXPECT_FALSE(shown.view().bottomBar()->isVisible());
    EXPECT_TRUE(unnamed(shown.window()).isEmpty()) << unnamed(shown.window()).join(QLatin1Char('\n')).toStdString();
    // The final page has no bottom bar, so its own button does the finishing: it records the mark
    // and closes the window.
    ASSERT_TRUE(press(shown.page()->findChild<NavigationButton *>()));
    EXPECT_EQ(checker->marks, 1);
    EXPECT_FALSE(shown.window().isVisible());
}

TEST(StepGuide, RowsSelectTheirPictureAndTheHoverFollowsThePointer)
{
    QList<Step> steps;
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap image(50, 28);
        image.fill(color);
        // The size is read before the new step is added, so the numbers and titles run from 1 to 3
        // while the guide's indexes run from 0 to 2.
        steps.append(Step {QString::number(steps.size() + 1), QStringLiteral("Step %1").arg(steps.size() + 1),
            QStringLiteral("What to do."), image});
    }
    StepGuide guide(steps);
    guide.resize(1000, 500);
    guide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));
    EXPECT_TRUE(unnamed(guide).isEmpty()) << unnamed(guide).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(guide.selectedStepIndex(), 0);
    // The opacity of a row's background tells its state: about 0.24 when selected, about 0.1 when
    // only hovered, and 0 when neither.
    EXPECT_NEAR(guide.rowBackground(0).alphaF(), 0.24, 0.01);
    EXPECT_EQ(guide.rowBackground(1).alpha(), 0);
    EXPECT_EQ(guide.findChild<QWidget *>(QStringLiteral("stepImage"))->size(), QSize(500, 282));

    ASSERT_TRUE(press(guide.rowButton(2)));
    EXPECT_EQ(guide.selectedStepIndex(), 2);
    // Each step has a plain colour of its own, so a single pixel is enough to tell whose picture
    // is selected; index 2 is the blue one.
    EXPECT_EQ(guide.selectedImage().toImage().pixelColor(0, 0), QColor(Qt::blue));

    // Row 2 entered before row 1 was left: the hover stays on 2.
    guide.updateHover(true, 0);
    guide.updateHover(true, 1);
    // Leaving a row clears the hover only if that row still holds it. Index 1 took it over from
    // index 0, so this late call changes nothing; without that rule the highlight would vanish
    // while the pointer is on a row.
    guide.updateHover(false, 0);
    EXPECT_EQ(guide.hoveredStepIndex(), 1);
    EXPECT_NEAR(guide.rowBackground(1).alphaF(), 0.1, 0.01);
    guide.updateHover(true, 2);
    EXPECT_NEAR(guide.rowBackground(2).alphaF(), 0.24, 0.01); // the selection's colour wins
    // This time the row that is left is the hovered one, so no row is hovered afterwards.
    guide.updateHover(false, 2);
    EXPECT_FALSE(guide.hoveredStepIndex().has_value());

    // With no steps there is no picture to select, yet the guide still hands out one that is not
    // null.
    StepGuide empty({});
    EXPECT_FALSE(empty.selectedImage().isNull());
}

} // namespace
