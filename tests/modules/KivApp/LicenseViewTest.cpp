/*
 * Covers the licence view and the controller that shows it at start, stores the answer and quits
 * on a refusal. The controller asks either from the event loop or when
 * applicationDidFinishLaunching() is called directly; the tests use both ways. The answer lives in
 * the user defaults, so the tests that expect a window need to begin without an accepted answer
 * there. Closing the window takes the same path as Reject.
 */
#include "modules/KivApp/LicenseView.h"

#include "framework/controls/LicensePane.h"
#include "modules/KivApp/KivButtonStyle.h"
#include "modules/KivApp/WindowHelpers.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/QuitCatcher.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

// Writes the document under the test's temporary folder and gives back its local URL; a second
// call overwrites the same file.
QUrl writeDocument()
{
    const QString path = QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("License.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<h1>End-user agreement</h1><p style=\"color:#000\">Use it well. <a href=\"https://www.kivora.com\">Site</a></p>");
    return QUrl::fromLocalFile(path);
}

// Reads the stored value itself, so a refusal saved as false can be told from no answer at all,
// which is an invalid QVariant.
QVariant storedAnswer()
{
    return platform::UserDefaults::standard().value(QStringLiteral("didAcceptLicense"));
}

TEST(LicenseView, ShowsTheDocumentAboveRejectAndAccept)
{
    QList<LicenseView::Result> results;
    LicenseView view(writeDocument(), [&](LicenseView::Result result) { results.append(result); });
    view.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return view.isVisible(); }));
    EXPECT_EQ(view.size(), QSize(500, 400));
    EXPECT_TRUE(view.pane()->textView()->toPlainText().contains(QStringLiteral("Use it well.")));
    EXPECT_TRUE(view.pane()->textView()->isReadOnly());
    // With openLinks off, a click on a link does not make the browser load the target in place of
    // the agreement.
    EXPECT_FALSE(view.pane()->textView()->openLinks());
    // Reject comes first; Accept is the accent button.
    EXPECT_LT(view.rejectButton()->x(), view.acceptButton()->x());
    EXPECT_EQ(view.acceptButton()->buttonStyle().baseTextColor, QColor(Qt::white));
    EXPECT_TRUE(testing_support::unnamedControls(view).isEmpty())
        << testing_support::unnamedControls(view).join(u'\n').toStdString();
}

TEST(LicenseView, AMissingDocumentIsSaidPlainly)
{
    // An empty callback is enough here, since neither button is pressed.
    LicenseView view(QUrl::fromLocalFile(QStringLiteral("/nonexistent/License.html")), {});
    view.show();
    EXPECT_TRUE(view.pane()->textView()->toPlainText().contains(QStringLiteral("missing")));
}

TEST(LicenseAgreementController, AsksOnceLaunchingHasFinishedAndAcceptLetsTheApplicationGoOn)
{
    LicenseAgreementController controller(writeDocument());
    // Nothing before the event loop runs.
    EXPECT_FALSE(controller.windowController());
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller.windowController() != nullptr; }));
    QWidget *window = controller.windowController()->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("License"));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);

    QSignalSpy answered(&controller, &LicenseAgreementController::answered);
    auto *view = window->findChild<LicenseView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(testing_support::doAccessibleAction(*view->acceptButton(), QStringLiteral("Press")));
    // The spy was set up before the press. wait() sees only what is sent after it starts, so the
    // answer has to come through the event loop.
    ASSERT_TRUE(answered.wait());
    EXPECT_TRUE(answered.first().first().toBool());
    EXPECT_EQ(storedAnswer(), QVariant(true));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !controller.windowController(); }));

    // Accepted once: a later start (a new version too) asks nothing.
    LicenseAgreementController later(writeDocument());
    // Asked directly, so there is nothing to wait for: the stored true alone must keep the window
    // from appearing.
    later.applicationDidFinishLaunching();
    EXPECT_FALSE(later.windowController());
}

TEST(LicenseAgreementController, RejectRecordsTheAnswerAndQuits)
{
    // Its counter records the requests to quit, so the test can see that a refusal led to one.
    QuitCatcher quits;
    LicenseAgreementController controller(writeDocument());
    controller.applicationDidFinishLaunching();
    ASSERT_TRUE(controller.windowController());
    auto *view = controller.windowController()->window()->findChild<LicenseView *>();
    view->rejectButton()->click();
    // click() runs its handlers before returning, so the answer must be stored by now; the quit
    // may follow later and is waited for.
    EXPECT_EQ(storedAnswer(), QVariant(false));
    EXPECT_TRUE(testing_support::waitUntil([&] { return quits.quits > 0; }));
    // The next start asks again.
    EXPECT_FALSE(LicenseAgreementController::didAcceptLicense());
}

TEST(LicenseAgreementController, ClosingTheWindowWithoutAnAnswerCountsAsReject)
{
    QuitCatcher quits;
    LicenseAgreementController controller(writeDocument());
    controller.applicationDidFinishLaunching();
    ASSERT_TRUE(controller.windowController());
    QSignalSpy answered(&controller, &LicenseAgreementController::answered);
    controller.windowController()->window()->close();
    // Closing has to report false through the same signal as the Reject button, and the window
    // controller must be released as well.
    ASSERT_TRUE(answered.wait());
    EXPECT_FALSE(answered.first().first().toBool());
    EXPECT_EQ(storedAnswer(), QVariant(false));
    EXPECT_TRUE(testing_support::waitUntil([&] { return quits.quits > 0 && !controller.windowController(); }));
}

} // namespace
