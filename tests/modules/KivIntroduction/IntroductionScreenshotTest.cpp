/*
 * Walks an introduction window and a step guide through their states and takes a picture at each
 * stop. The first test puts one page of several kinds into a single IntroductionController and
 * moves its model forward page by page; the second shows a StepGuide on its own. Both hand their
 * grabs to save(), which compares each with the list kept by the running test and writes it to
 * disk when a folder is set. Order matters: a page has to settle before it is grabbed, and the
 * operation's promise has to finish before the model moves past that page.
 */
#include "app/core/ApplicationIcon.h"
#include "modules/KivIntroduction/IntroductionController.h"
#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionPages.h"
#include "modules/KivIntroduction/IntroductionView.h"
#include "modules/KivIntroduction/LicenseIntroductionPage.h"
#include "modules/KivIntroduction/OperationPage.h"
#include "modules/KivIntroduction/StartIntroductionPage.h"
#include "modules/KivIntroduction/StepGuide.h"
#include "tests/support/PictureCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPromise>
#include <QTest>

using namespace KivIntroduction;
using namespace std::chrono_literals;

namespace {

// Pictures of every kind of page for people to look at: written when QUILLARY_SCREENSHOT_DIR
// names a folder (under a real display server). Each picture is also checked to show
// something of the page and to differ from the pictures before it, so that the walk through
// the pages fails where a page is blank or where moving forward left the page as it was.
void save(QWidget &widget, const QString &name, QList<QImage> &earlier)
{
    const QImage picture = widget.grab().toImage();
    // A failed ASSERT leaves only save(), not the test that called it, so the walk goes on to the
    // next page.
    ASSERT_FALSE(picture.isNull());
    // EXPECT rather than ASSERT, here and on the next check, so that a picture that fails is still
    // written out and can be looked at.
    EXPECT_GT(testing_support::shareBesideBackground(picture), 0.005) << name.toStdString() << " shows nothing but its background";
    // Searches the whole list by pixel content, not just the last entry. It has to come before the
    // append, or each picture would find itself.
    EXPECT_FALSE(earlier.contains(picture)) << name.toStdString() << " is the picture taken before it: what it names did not come up";
    earlier.append(picture);
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // QDir only joins the path and save() makes no folder, so the folder must already exist.
        // The ending of the name, .png, picks the format.
        ASSERT_TRUE(picture.save(QDir(folder).filePath(name)));
    }
}

// Takes an image from Qt's own resources, or a flat 480 by 300 one where that resource is not
// built in, so the image page has something to draw either way.
QPixmap sample()
{
    QPixmap picture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-apply-128.png"));
    if (picture.isNull()) {
        picture = QPixmap(480, 300);
        picture.fill(QColor(0x2e, 0x86, 0xc1));
    }
    return picture;
}

TEST(IntroductionScreenshots, EveryKindOfPage)
{
    QList<QImage> pictures;
    // Set on the class before the controller exists, so the short times are in place when the
    // start page begins its entrance.
    StartIntroductionPage::setEntranceTimes(1ms, 2ms);
    QApplication::setWindowIcon(ApplicationIcon::application());
    // A QPromise cannot be copied. Sharing it lets the page's lambda start it while the test keeps
    // hold of it to finish it later.
    auto promise = std::make_shared<QPromise<void>>();
    const QList<IntroductionPagePointer> pages {
        std::make_shared<StartIntroductionPage>(QStringLiteral("Welcome to Quillary"),
            QStringLiteral("Keep everything a task needs in one workspace,\nand open it all at once.")),
        std::make_shared<LicenseIntroductionPage>(QStringLiteral("License.html")),
        std::make_shared<CenteredTextPage>(QStringLiteral("centered"), QStringLiteral("Workspaces"),
            QStringLiteral("Files, folders, programs and websites,\ngathered by task.")),
        std::make_shared<TextWithImageIntroductionPage>(QStringLiteral("image"), QStringLiteral("Search"),
            QStringLiteral("Type a few letters of a workspace's name and press Return to start it."), sample(),
            TextWithImageIntroductionPage::Orientation::horizontal, 32),
        std::make_shared<OperationPage>(QStringLiteral("operation"), QStringLiteral("Setting up"),
            QStringLiteral("Your first workspace is being made."), std::nullopt, false,
            [promise] {
                // Started but not finished, so the page stays at work until the test calls
                // finish() below.
                promise->start();
                return promise->future();
            }),
        std::make_shared<FinalIntroductionPage>(QStringLiteral("All Set"), QStringLiteral("Enjoy your workspaces.")),
    };
    IntroductionController controller(
        IntroductionConfiguration {pages, 0, std::make_shared<AlwaysShouldDisplayChecker>(), false},
        IntroductionStyle::inset(), QSize(960, 680));
    controller.show();
    QWidget &window = *controller.windowController().window();
    IntroductionModel &model = controller.windowController().view()->model();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *start = window.findChild<StartIntroductionPageView *>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return start->state() == StartIntroductionPage::AnimationState::ready; }));
    // The entrance's fade ends.
    testing_support::spinEventLoop(1200ms);
    save(window, QStringLiteral("page-start.png"), pictures);

    // One name for each moveForward(), in the order of the pages after the first. A page put into
    // the list above needs its name at the same place here, or later pictures get the wrong names.
    const QStringList names {QStringLiteral("page-license.png"), QStringLiteral("page-centered.png"),
        QStringLiteral("page-text-with-image.png"), QStringLiteral("page-operation-working.png")};
    for (const QString &name : names) {
        model.moveForward();
        testing_support::spinEventLoop(100ms);
        save(window, name, pictures);
    }
    // The page learns of the end through the event loop, hence the wait. The picture that follows
    // must differ from the one of the working page, which is already in the list.
    promise->finish();
    ASSERT_TRUE(testing_support::waitUntil([&] { return model.canGoNext(); }));
    save(window, QStringLiteral("page-operation-done.png"), pictures);
    model.moveForward();
    save(window, QStringLiteral("page-final.png"), pictures);
}

TEST(IntroductionScreenshots, StepGuide)
{
    QList<QImage> pictures;
    QList<Step> steps;
    const QList<QColor> colors {QColor(0x2e, 0x86, 0xc1), QColor(0x27, 0xae, 0x60), QColor(0xc0, 0x39, 0x2b)};
    const QStringList titles {QStringLiteral("Gather a workspace"), QStringLiteral("Start it"),
        QStringLiteral("Find it from anywhere")};
    for (int i = 0; i < 3; ++i) {
        QPixmap picture(1000, 564);
        picture.fill(colors.at(i));
        steps.append(Step {QString::number(i + 1), titles.at(i), QStringLiteral("A sentence or two that say what to do."), picture});
    }
    StepGuide guide(steps);
    guide.resize(960, 420);
    guide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));
    // Rows count from 0, so this hovers the third one while the first is still the selected one,
    // and a single picture shows both looks.
    guide.updateHover(true, 2);
    save(guide, QStringLiteral("step-guide.png"), pictures);
}

} // namespace
