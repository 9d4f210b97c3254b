/*
 * Tests the page navigation of the introduction, the checkers that decide whether to show it, and
 * the licence flag. The model walks an ordered list of pages, passes over those not required and
 * publishes flags for the buttons; reaching the end marks the introduction as shown and closes its
 * window. The checkers compare a stored key with the installation's first recorded version.
 * Licence acceptance is one setting read by the page, the checker and the program's licence
 * window, so a change made through one appears in the others.
 */
#include "IntroductionTestSupport.h"

#include "framework/controls/LicensePane.h"
#include "framework/controls/LicenseWindowController.h"
#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/LicenseIntroductionPage.h"
#include "modules/KivIntroduction/ShouldDisplayIntroductionChecker.h"
#include "modules/KivUtilities/UpdateDetector.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

using namespace KivIntroduction;
using namespace introduction_test;

namespace {

// Gathers the model's four navigation flags so that one comparison checks them together and a
// failure prints the whole combination. The order in the expected values is next, finish, back,
// has next.
struct Flags
{
    bool canGoNext;
    bool canFinish;
    bool canGoBack;
    bool hasNextStep;
    bool operator==(const Flags &) const = default;
};

Flags flagsOf(const IntroductionModel &model)
{
    return {model.canGoNext(), model.canFinish(), model.canGoBack(), model.hasNextStep()};
}

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as Flags; without it a failure would show raw bytes.
void PrintTo(const Flags &flags, std::ostream *out)
{
    *out << "next " << flags.canGoNext << " finish " << flags.canFinish << " back " << flags.canGoBack
         << " hasNext " << flags.hasNextStep;
}

IntroductionConfiguration configurationWith(
    const QList<IntroductionPagePointer> &pages, std::shared_ptr<ShouldDisplayIntroductionChecker> checker = {})
{
    return IntroductionConfiguration {pages, 0.0, std::move(checker), false};
}

TEST(IntroductionModel, PassesOverPagesThatAreNotRequiredAndCountsThemInTheProgress)
{
    const auto a = page(QStringLiteral("a"));
    const auto b = page(QStringLiteral("b"), false);
    const auto c = page(QStringLiteral("c"));
    IntroductionModel model({a, b, c}, configurationWith({a, b, c}));
    EXPECT_EQ(model.currentPage(), a);
    // A new model reports no progress until the first move, although its first page is already
    // current.
    EXPECT_EQ(model.progress(), 0.0);
    // b is in the list but not required, so it is skipped in both directions.
    EXPECT_EQ(model.nextPage(*a), c);
    EXPECT_EQ(model.previousPage(*c), a);
    EXPECT_EQ(flagsOf(model), (Flags {true, false, false, true}));

    model.moveForward();
    EXPECT_EQ(model.currentPage(), c);
    EXPECT_TRUE(model.isMovingForward());
    // Progress is the position in the full list, skipped pages included: c is third of three, so
    // (2 + 1) / 3 = 1.
    EXPECT_DOUBLE_EQ(model.progress(), 1.0);
    EXPECT_EQ(flagsOf(model), (Flags {false, true, true, false}));

    model.moveBackward();
    EXPECT_EQ(model.currentPage(), a);
    EXPECT_FALSE(model.isMovingForward());
    // Back on the first page this is (0 + 1) / 3; the 0 of a new model does not return.
    EXPECT_DOUBLE_EQ(model.progress(), 1.0 / 3.0);

    // On the first required page, going back changes nothing, the direction included.
    model.moveBackward();
    EXPECT_EQ(model.currentPage(), a);
    EXPECT_FALSE(model.isMovingForward());
}

TEST(IntroductionModel, APageThatStopsBeingRequiredIsPassedOverFromTheNextLookUp)
{
    const auto license = page(QStringLiteral("license"));
    const auto a = page(QStringLiteral("a"));
    const auto end = page(QStringLiteral("end"));
    IntroductionModel model({a, license, end}, configurationWith({a, license, end}));
    model.moveForward();
    ASSERT_EQ(model.currentPage(), license);
    *license->required = false;
    // The flags follow at the next page or lock change only.
    EXPECT_TRUE(model.canGoBack());
    // The current page is no longer required itself, yet moving on from it still works, because
    // its place in the list is kept. Moving back from the end then skips it and lands on a.
    model.moveForward();
    EXPECT_EQ(model.currentPage(), end);
    model.moveBackward();
    EXPECT_EQ(model.currentPage(), a);
}

TEST(IntroductionModel, LocksDisableMovesButNotTheNextStep)
{
    const auto a = page(QStringLiteral("a"));
    const auto b = page(QStringLiteral("b"));
    const auto c = page(QStringLiteral("c"));
    IntroductionModel model({a, b, c}, configurationWith({a, b, c}));
    // The middle page is used because both directions are open there, so each lock has something
    // to take away.
    model.moveForward();
    ASSERT_EQ(flagsOf(model), (Flags {true, false, true, true}));
    QSignalSpy changed(&model, &IntroductionModel::navigationStateChanged);
    model.setMovingForwardLocked(true);
    EXPECT_EQ(flagsOf(model), (Flags {false, false, true, true}));
    model.setMovingBackwardLocked(true);
    EXPECT_EQ(flagsOf(model), (Flags {false, false, false, true}));
    // One notification for each lock that was set.
    EXPECT_EQ(changed.size(), 2);
    model.setMovingForwardLocked(false);
    model.setMovingBackwardLocked(false);
    EXPECT_EQ(flagsOf(model), (Flags {true, false, true, true}));

    // On the last page the lock takes Finish away too.
    model.moveForward();
    model.setMovingForwardLocked(true);
    // hasNextStep is false here because no page follows, not because of the lock; going back stays
    // possible.
    EXPECT_EQ(flagsOf(model), (Flags {false, false, true, false}));
}

TEST(IntroductionModel, ACurrentPageOutsideTheListCanOnlyFinish)
{
    const auto a = page(QStringLiteral("a"));
    const auto b = page(QStringLiteral("b"));
    IntroductionModel model({a, b}, configurationWith({a, b}));
    model.setCurrentPage(page(QStringLiteral("stranger")));
    // With no place in the list the page has no neighbours, so both moves are off and finishing is
    // the one way out.
    EXPECT_EQ(flagsOf(model), (Flags {false, true, false, false}));
    // The same value as for the first of two pages, (0 + 1) / 2.
    EXPECT_DOUBLE_EQ(model.progress(), 0.5);
}

TEST(IntroductionModel, PagesWithTheSameIdAreFoundAtTheFirst)
{
    const auto first = page(QStringLiteral("end"));
    const auto middle = page(QStringLiteral("middle"));
    const auto second = page(QStringLiteral("end"));
    IntroductionModel model({first, middle, second}, configurationWith({first, middle, second}));
    // Pages are told apart by id, not by object. The last page is therefore taken for the first,
    // and the page after it is middle instead of none, so ids in one introduction should be
    // unique.
    EXPECT_EQ(model.index(*second), 0);
    EXPECT_EQ(model.nextPage(*second), middle);
}

TEST(IntroductionModel, TheEndRecordsTheShowingAndClosesTheWindowDismissingOnlyCloses)
{
    struct Case
    {
        const char *name;
        std::function<void(IntroductionModel &)> act;
        // How often the showing must be recorded. Dismissing records none, so the introduction can
        // come up again.
        int marks;
    };
    const std::vector<Case> cases {
        {"moving forward past the last page", [](IntroductionModel &model) { model.moveForward(); }, 1},
        {"finishing", [](IntroductionModel &model) { model.finish(); }, 1},
        {"dismissing", [](IntroductionModel &model) { model.dismiss(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A single page is first and last at once, so one move forward already runs past the end.
        const auto only = page(QStringLiteral("only"));
        auto checker = std::make_shared<CountingChecker>();
        IntroductionModel model({only}, configurationWith({only}, checker));
        EXPECT_EQ(flagsOf(model), (Flags {false, true, false, false}));
        QWidget window;
        window.show();
        model.setWindow(&window);
        c.act(model);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(checker->marks, c.marks);
    }
}

TEST(IntroductionModel, WithoutAWindowTheDismissActionCloses)
{
    const auto only = page(QStringLiteral("only"));
    IntroductionModel model({only}, configurationWith({only}));
    model.closeWindow(); // neither: nothing happens
    int dismissed = 0;
    model.setDismissAction([&dismissed] { ++dismissed; });
    // With no window set, the end of the introduction reaches the dismiss action, exactly once.
    model.finish();
    EXPECT_EQ(dismissed, 1);
}

// One installation's settings: the standard store, written out as a restart would read it.
class DisplayCheckers : public testing::Test
{
protected:
    // Builds a detector that compares the recorded first version with the given running one.
    // Without a recorded version the setting is left as it is, so a caller that needs it absent
    // has to remove it first. The running version is captured by value because the detector
    // outlives this call.
    std::unique_ptr<KivUtilities::UpdateDetector> detector(std::optional<QString> recorded, QString running)
    {
        if (recorded)
            platform::UserDefaults::standard().setValue(QStringLiteral("FirstInstalledVersion"), *recorded);
        return std::make_unique<KivUtilities::UpdateDetector>(QStringLiteral("FirstInstalledVersion"),
            &platform::UserDefaults::standard(), [running] { return std::optional<QString>(running); });
    }
    const QString key = QStringLiteral("didShowIntroduction");
};

TEST_F(DisplayCheckers, AFreshInstallationIsShownTheIntroductionOnce)
{
    // The first recorded version equals the running one, which is what makes the installation
    // count as fresh.
    const auto fresh = detector(QStringLiteral("2.3"), QStringLiteral("2.3"));
    {
        DefaultShouldDisplayChecker checker(key, fresh.get());
        EXPECT_TRUE(checker.shouldDisplay());
        checker.markAsDisplayed();
        EXPECT_FALSE(checker.shouldDisplay());
    }
    // Another run reads what was written out.
    const platform::UserDefaults written(platform::UserDefaults::standardFilePath());
    // Read through a second store opened on the file, so the mark must already be on disk and not
    // just in the memory of the shared store.
    EXPECT_EQ(written.value(key), QVariant(true));
    DefaultShouldDisplayChecker again(key, fresh.get());
    EXPECT_FALSE(again.shouldDisplay());
}

TEST_F(DisplayCheckers, AnUpdatedInstallationIsNeverShownIt)
{
    struct Case
    {
        const char *name;
        std::optional<QString> recorded;
        // Empty when the key is absent, which is a different case from a stored false.
        std::optional<bool> stored;
    };
    // The running version is 2.3 in each case. A first version of 2.2 means an update, and a
    // missing one is treated the same way, so the introduction stays away even where the key says
    // it was never shown.
    const std::vector<Case> cases {
        {"updated, never shown", QStringLiteral("2.2"), std::nullopt},
        {"updated, shown", QStringLiteral("2.2"), true},
        {"updated, stored false", QStringLiteral("2.2"), false},
        {"no first version recorded", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the standard store, so both settings are removed before each one sets up
        // its own.
        platform::UserDefaults::standard().removeValue(QStringLiteral("FirstInstalledVersion"));
        platform::UserDefaults::standard().removeValue(key);
        if (c.stored)
            platform::UserDefaults::standard().setValue(key, *c.stored);
        const auto updated = detector(c.recorded, QStringLiteral("2.3"));
        DefaultShouldDisplayChecker checker(key, updated.get());
        EXPECT_FALSE(checker.shouldDisplay());
    }
}

TEST_F(DisplayCheckers, WithoutADetectorOnlyTheKeyDecides)
{
    DefaultShouldDisplayChecker checker(key);
    // Creating the checker registers false as the key's default, so a key that was never written
    // reads as not yet shown.
    EXPECT_EQ(platform::UserDefaults::standard().registeredDefault(key), QVariant(false));
    EXPECT_TRUE(checker.shouldDisplay());
    platform::UserDefaults::standard().setValue(key, true);
    EXPECT_FALSE(checker.shouldDisplay());

    AlwaysShouldDisplayChecker always;
    // This checker ignores the mark and asks for the introduction again.
    always.markAsDisplayed();
    EXPECT_TRUE(always.shouldDisplay());
}

TEST(LicenseAcceptance, OneFlagForTheProgramsWindowThePageAndTheChecker)
{
    // Page, checker and program window must name the same setting; with different keys, accepting
    // in one place would leave the others asking.
    EXPECT_EQ(LicenseIntroductionPage::didAcceptLicenseKey(), LicenseWindowController::didAcceptLicenseKey());
    EXPECT_EQ(LicenseAgreementChecker::didAcceptLicenseKey(), LicenseWindowController::didAcceptLicenseKey());

    LicenseAgreementChecker checker;
    const LicenseIntroductionPage license(QStringLiteral("License.html"));
    EXPECT_FALSE(checker.isAccepted());
    EXPECT_TRUE(license.isRequired());

    // Accepted in the program's own licence window: the page is passed over, the checker follows.
    QSignalSpy changes(&checker, &LicenseAgreementChecker::isAcceptedChanged);
    LicensePane pane(LicensePane::Buttons::acceptDecline);
    pane.accept();
    // The page reads the setting when asked, so it is right at once. The checker learns of the
    // change through the event loop, hence the wait before it is queried.
    EXPECT_FALSE(license.isRequired());
    ASSERT_TRUE(changes.wait());
    EXPECT_TRUE(checker.isAccepted());

    platform::UserDefaults::standard().removeValue(QStringLiteral("didAcceptLicense"));
    ASSERT_TRUE(changes.wait());
    // Removing the setting withdraws the acceptance, and the checker reports that change as well.
    EXPECT_FALSE(checker.isAccepted());
    EXPECT_TRUE(license.isRequired());

    // A value of another type is no acceptance, as the program's window reads it.
    platform::UserDefaults::standard().setValue(QStringLiteral("didAcceptLicense"), QStringLiteral("yes"));
    // QVariant would convert the text "yes" to true, so the stored type itself has to be checked:
    // nothing but a real boolean counts as acceptance.
    EXPECT_TRUE(license.isRequired());
    EXPECT_FALSE(LicenseWindowController::hasAcceptedLicense());
}

} // namespace
