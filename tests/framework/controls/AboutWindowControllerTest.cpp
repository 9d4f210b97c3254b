/*
 * Tests the About window: its texts, icon and colours, the links and buttons it offers, and the
 * licence sheet it opens. Each test makes its own controller with createWithWindow, giving a
 * licence path, a link for more apps, an image for the top and whether that image is light, and
 * then reads the widgets through the controller. Where the window depends on process-wide state
 * (the main bundle, the application icon, a file in the data folder), that state is set before the
 * controller is made. Tests that ask whether a button is visible show the window first, since a
 * child of a hidden window does not count as visible.
 */
#include "framework/controls/AboutWindowController.h"

#include "framework/controls/LicensePane.h"
#include "framework/controls/LicenseWindowController.h"
#include "framework/controls/MovableWindowImageView.h"
#include "platform/Bundle.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QIcon>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using MoreAppsLink = AboutWindowController::MoreAppsLink;

// The text of this licence holds "Test Agreement", which the sheet's test looks for.
QString licenseFixture()
{
    return testing_support::fixturePath(QStringLiteral("fixtures/DarkLicense.html"));
}

// One flat colour, so that a single pixel tells which image a view shows, even after scaling.
QImage filled(QColor color)
{
    QImage image(48, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QColor shownColor(const QLabel *label)
{
    // Asks for the role the label itself draws with, so the answer holds whichever role that is.
    return label->palette().color(label->foregroundRole());
}

TEST(AboutWindowController, ShowsTheBundlesNameVersionAndCopyrightAsPlainText)
{
    // A copy of the main bundle with four fields changed; the others, such as the identifier, keep
    // their values.
    platform::Bundle bundle = platform::Bundle::main();
    // As rich text the tags would turn into bold type and disappear, so the name shows whether the
    // label takes it literally.
    bundle.displayName = QStringLiteral("<b>Quill</b> & Co");
    bundle.shortVersion = QStringLiteral("2.4");
    bundle.buildVersion = QStringLiteral("310");
    bundle.copyright = QStringLiteral("Copyright © 2026 Kivora.\nAll rights reserved.");
    platform::Bundle::setMainForTesting(bundle);
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(filled(Qt::darkCyan).scaled(128, 128))));

    auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
    // Taken away again once the window exists, so that later tests do not inherit it. The pixel
    // checked below therefore shows that the view took the icon while the window was being made.
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_EQ(about->appNameLabel()->text(), bundle.displayName);
    EXPECT_EQ(about->appNameLabel()->textFormat(), Qt::PlainText);
    // The short version 2.4 and the build version 310 are joined into one line, with the build in
    // brackets.
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("Version: 2.4 (310)"));
    EXPECT_EQ(about->copyrightsLabel()->text(), bundle.copyright);
    EXPECT_EQ(about->copyrightsLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(about->copyrightsLabel()->wordWrap());
    // The application's icon.
    ASSERT_FALSE(about->iconImageView()->pixmap().isNull());
    EXPECT_EQ(about->iconImageView()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_TRUE(about->window()->windowTitle().contains(bundle.displayName));
    // Above ordinary windows, as the windows that stay on top are: it is shown only when asked for.
    EXPECT_TRUE(about->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Escape and Ctrl+W close the window wherever the keyboard is in it.
TEST(AboutWindowController, EscapeAndControlWCloseTheWindow)
{
    auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
    // Each round closes the window, so the next one shows it again; the same controller has to
    // survive that.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        about->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
        about->window()->activateWindow();
        QApplication::setActiveWindow(about->window());
        QWidget *focused = about->window()->findChild<QPushButton *>(QStringLiteral("licenseButton"));
        ASSERT_TRUE(focused);
        focused->setFocus();
        // The keys go to a button inside the window and not to the window itself, so closing must
        // work from a child widget.
        QTest::keySequence(focused, keys);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !about->window()->isVisible(); })) << keys.toString().toStdString();
    }
}

TEST(AboutWindowController, LinksTheMakersSiteAndProfile)
{
    auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
    const AboutWindowController::MakerSettings &maker = AboutWindowController::makerSettings();
    // The link's accessible name is compared with this host below; if the host were empty, a link
    // without a name would pass.
    ASSERT_FALSE(maker.website.host().isEmpty());
    const QString site = about->urlLabel()->text();
    EXPECT_TRUE(site.contains(maker.website.toString(QUrl::FullyEncoded))) << site.toStdString();
    EXPECT_TRUE(about->urlLabel()->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));
    // A label that opens links by itself does not send linkActivated, and the spy below would stay
    // empty.
    EXPECT_FALSE(about->urlLabel()->openExternalLinks());
    // A link to assistive technologies, named by its text, whose Press follows it as a click does.
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(about->urlLabel());
    ASSERT_TRUE(link && link->actionInterface());
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), maker.website.host());
    ASSERT_TRUE(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy followed(about->urlLabel(), &QLabel::linkActivated);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // There is no wait before this count: Press has to send the signal before doAction returns.
    ASSERT_EQ(followed.count(), 1);
    EXPECT_EQ(QUrl(followed.first().first().toString()), maker.website);
    // The profile line shows only where the build names a profile (none is published yet).
    const QString social = about->socialLabel()->text();
    // The window is not shown in this test, so isVisible() would be false either way; isHidden()
    // tells whether the label itself was hidden.
    EXPECT_EQ(about->socialLabel()->isHidden(), maker.socialHandle.isEmpty());
    if (!maker.socialHandle.isEmpty()) {
        EXPECT_TRUE(social.contains(maker.socialProfile.toString(QUrl::FullyEncoded))) << social.toStdString();
        // The label's text is HTML, so the handle appears in it in escaped form.
        EXPECT_TRUE(social.contains(maker.socialHandle.toHtmlEscaped()));
    }
}

// One link and whether its button is expected at first; the name becomes the end of the test's
// name.
struct MoreAppsCase
{
    const char *name;
    MoreAppsLink link;
    bool shown;
};

class MoreAppsButton : public testing::TestWithParam<MoreAppsCase>
{ };

TEST_P(MoreAppsButton, FollowsTheLink)
{
    const MoreAppsCase &c = GetParam();
    auto about = AboutWindowController::createWithWindow(std::nullopt, c.link, std::nullopt, true);
    about->showWindow();
    // The flag and the widget are checked apart, so that one cannot change without the other.
    EXPECT_EQ(about->hasMoreAppsButton(), c.shown);
    EXPECT_EQ(about->moreAppsButton()->isVisible(), c.shown);
    EXPECT_EQ(about->moreAppsLink(), c.link);
    // The raw value leads back to the case.
    EXPECT_EQ(AboutWindowController::moreAppsLinkFromRawValue(AboutWindowController::rawValue(c.link)), c.link);
    // The observable flag drives the button.
    about->setHasMoreAppsButton(!c.shown);
    // The flag counts for more than the link here: Website starts with a button and loses it,
    // while None starts without one and gains it, though its link is still none.
    EXPECT_EQ(about->moreAppsButton()->isVisible(), !c.shown);
}

// The last argument names the cases, as in FollowsTheLink/Website. GoogleTest accepts only
// letters, digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(AboutWindowController, MoreAppsButton,
    testing::Values(MoreAppsCase {"Website", MoreAppsLink::website, true},
        MoreAppsCase {"Store", MoreAppsLink::appstore, true}, MoreAppsCase {"None", MoreAppsLink::none, false}),
    [](const testing::TestParamInfo<MoreAppsCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST(AboutWindowController, MoreAppsLinksHaveDistinctRawValues)
{
    EXPECT_FALSE(AboutWindowController::rawValue(MoreAppsLink::website).isEmpty());
    EXPECT_FALSE(AboutWindowController::rawValue(MoreAppsLink::appstore).isEmpty());
    EXPECT_NE(AboutWindowController::rawValue(MoreAppsLink::website), AboutWindowController::rawValue(MoreAppsLink::appstore));
    EXPECT_TRUE(AboutWindowController::rawValue(MoreAppsLink::none).isEmpty());
    // Text that matches no case gives no value, which is not the same as the case none: that one
    // has the empty raw value, and FollowsTheLink checks that it leads back to none.
    EXPECT_EQ(AboutWindowController::moreAppsLinkFromRawValue(QStringLiteral("https://www.example.com/")), std::nullopt);
}

TEST(AboutWindowController, TheLicenseButtonFollowsThePath)
{
    auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::none, std::nullopt, true);
    about->showWindow();
    EXPECT_FALSE(about->licenseButton()->isVisible());
    about->licenseAgreement(); // nothing to show
    EXPECT_EQ(about->licensePreviewWindowController(), nullptr);

    // The button follows the path in a window that is already showing, in both directions, without
    // a new controller.
    about->setLicensePath(licenseFixture());
    EXPECT_TRUE(about->licenseButton()->isVisible());
    about->setLicensePath(std::nullopt);
    EXPECT_FALSE(about->licenseButton()->isVisible());
}

TEST(AboutWindowController, TheLicenseOpensAsOneSheetReusedEachTime)
{
    auto about = AboutWindowController::createWithWindow(licenseFixture(), MoreAppsLink::website, std::nullopt, false);
    about->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
    QTest::mouseClick(about->licenseButton(), Qt::LeftButton);
    // Kept to be compared after the second opening: the same pointer then means that the
    // controller was reused.
    LicensePreviewWindowController *preview = about->licensePreviewWindowController();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->window()->isVisible());
    EXPECT_EQ(preview->window()->parentWidget(), about->window());
    // Window modal blocks the About window beneath the sheet but not the program's unrelated
    // windows.
    EXPECT_EQ(preview->window()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(preview->contentPane()->textView()->toPlainText().contains(QStringLiteral("Test Agreement")));

    QTest::mouseClick(preview->window()->findChild<QPushButton *>(QStringLiteral("doneButton")), Qt::LeftButton);
    EXPECT_FALSE(preview->window()->isVisible());
    // Done closes the sheet alone; its parent has to stay open.
    EXPECT_TRUE(about->window()->isVisible());

    // Opened by a direct call this time, which has to lead to the same sheet as the click on the
    // button.
    about->licenseAgreement();
    EXPECT_EQ(about->licensePreviewWindowController(), preview);
    EXPECT_TRUE(preview->window()->isVisible());
}

// A screen reader names every control of the About window and of the licence it opens.
TEST(AboutWindowController, EveryControlOfItsWindowsHasAName)
{
    auto about = AboutWindowController::createWithWindow(licenseFixture(), MoreAppsLink::website, std::nullopt, true);
    about->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about->window()));
    EXPECT_EQ(testing_support::unnamedControls(*about->window()), QStringList());
    QTest::mouseClick(about->licenseButton(), Qt::LeftButton);
    LicensePreviewWindowController *preview = about->licensePreviewWindowController();
    ASSERT_NE(preview, nullptr);
    // The sheet is a window of its own with its own controls, so it is checked apart, once the
    // click has opened it.
    EXPECT_EQ(testing_support::unnamedControls(*preview->window()), QStringList());
}

TEST(AboutWindowController, AResourcePathNamesAResourceOfTheProgram)
{
    // A ":/" path is not a file: the preview reads the program's resource, here a missing one.
    auto about = AboutWindowController::createWithWindow(
        QStringLiteral(":/no-such-license.html"), MoreAppsLink::website, std::nullopt, true);
    about->licenseAgreement();
    ASSERT_NE(about->licensePreviewWindowController(), nullptr);
    // The leading ":" becomes the qrc scheme, so ":/no-such-license.html" turns into
    // "qrc:/no-such-license.html". Treated as a local file it would have become a file URL.
    EXPECT_EQ(about->licensePreviewWindowController()->license(), QUrl(QStringLiteral("qrc:/no-such-license.html")));
    // A missing resource still opens the preview, with an empty text.
    EXPECT_TRUE(about->licensePreviewWindowController()->contentPane()->textView()->toPlainText().isEmpty());
}

TEST(AboutWindowController, NameAndVersionReadAgainstTheTopImage)
{
    const QColor copyrightColor = [] {
        auto plain = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
        return shownColor(plain->copyrightsLabel());
    }();
    for (const bool light : {true, false}) {
        // Both rounds use the same gray image, so the difference in colour can come only from the
        // flag: black text for light, white for dark.
        auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, filled(Qt::gray), light);
        const QColor expected = light ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_EQ(shownColor(about->appNameLabel()), expected) << light;
        EXPECT_EQ(shownColor(about->versionLabel()), expected) << light;
        EXPECT_EQ(shownColor(about->copyrightsLabel()), copyrightColor) << light;
        EXPECT_EQ(about->topImageView()->pixmap().toImage().pixelColor(0, 0), QColor(Qt::gray));
    }
    // Without an image the window's own stays.
    auto plain = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
    EXPECT_FALSE(plain->topImageView()->pixmap().isNull());
    // The window's own image must not be gray in this corner, or it could not be told from the one
    // used above.
    EXPECT_NE(plain->topImageView()->pixmap().toImage().pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_TRUE(plain->topImageView()->mouseDownCanMoveWindow());
}

TEST(AboutWindowController, ShowsAcknowledgementsOnlyWhenTheApplicationShipsThem)
{
    {
        // This part has to run before the file below is written, since the path is looked up on
        // the disk. Its window is gone when the scope ends.
        auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
        about->showWindow();
        EXPECT_EQ(AboutWindowController::acknowledgementsPath(), std::nullopt);
        EXPECT_FALSE(about->acknowledgementsButton()->isVisible());
    }
    // The file is expected at $XDG_DATA_HOME/<identifier>/acknowledgements.rtf. The variable must
    // be set, or the folder would lie directly under the root.
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QLatin1Char('/') + platform::Bundle::main().identifier;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile acknowledgements(folder + QStringLiteral("/acknowledgements.rtf"));
    ASSERT_TRUE(acknowledgements.open(QIODevice::WriteOnly));
    acknowledgements.write("{\\rtf1 Thanks}");
    acknowledgements.close();
    // A new controller, made when the file is already there: the test does not ask an open window
    // to notice a file that appears later.
    auto about = AboutWindowController::createWithWindow(std::nullopt, MoreAppsLink::website, std::nullopt, true);
    about->showWindow();
    EXPECT_EQ(AboutWindowController::acknowledgementsPath(), acknowledgements.fileName());
    EXPECT_TRUE(about->acknowledgementsButton()->isVisible());
}

} // namespace
