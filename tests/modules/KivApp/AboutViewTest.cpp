#include "modules/KivApp/AboutView.h"

#include "modules/KivApp/KivButtonStyle.h"
#include "platform/Bundle.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

void useBundle(const QString &build)
{
    platform::Bundle::setMainForTesting({QStringLiteral("com.kivora.Quillary"), QStringLiteral("2.3"), build,
        QStringLiteral("Quillary"), QStringLiteral("Copyright © 2026 Kivora. All rights reserved.")});
}

TEST(AboutView, ShowsTheApplicationsValuesAndNothingTheConfigLeavesOut)
{
    useBundle(QStringLiteral("310"));
    QPixmap icon(64, 64);
    icon.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(icon));

    const AboutView view;
    EXPECT_EQ(view.nameLabel()->text(), QStringLiteral("Quillary"));
    EXPECT_EQ(view.versionLabel()->text(), QStringLiteral("Version: 2.3 (310)"));
    EXPECT_EQ(view.copyrightLabel()->text(), QStringLiteral("Copyright © 2026 Kivora. All rights reserved."));
    EXPECT_EQ(view.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.copyrightLabel()->textFormat(), Qt::PlainText);
    ASSERT_FALSE(view.iconLabel()->pixmap().isNull());
    EXPECT_EQ(view.iconLabel()->size(), QSize(128, 128));
    EXPECT_FALSE(view.logoLabel()->pixmap().isNull());
    EXPECT_EQ(view.width(), AboutView::fixedWidth);
    // Without a config: no link line, no buttons; the header uses the palette's text colour.
    EXPECT_FALSE(view.websiteLabel());
    EXPECT_FALSE(view.acknowledgementsButton());
    EXPECT_FALSE(view.moreAppsButton());
    EXPECT_EQ(view.nameLabel()->palette().color(QPalette::WindowText), view.palette().color(QPalette::WindowText));

    useBundle({});
    EXPECT_EQ(AboutView().versionLabel()->text(), QStringLiteral("Version: 2.3 (n/a)"));
}

TEST(AboutView, TheButtonRowKeepsMoreAppsAtTheTrailingEdge)
{
    useBundle(QStringLiteral("1"));
    const QUrl acknowledgements(QStringLiteral("https://www.kivora.com/quillary/acknowledgements"));
    const QUrl moreApps(QStringLiteral("https://www.kivora.com/apps"));
    const struct
    {
        const char *name;
        std::optional<QUrl> acknowledgements;
        std::optional<QUrl> moreApps;
    } cases[] = {{"both", acknowledgements, moreApps}, {"more apps only", std::nullopt, moreApps},
        {"acknowledgements only", acknowledgements, std::nullopt}};
    for (const auto &c : cases) {
        AboutView::Config config;
        config.acknowledgementsURL = c.acknowledgements;
        config.moreAppsURL = c.moreApps;
        AboutWindow window(config);
        window.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
        AboutView *view = window.view();
        EXPECT_EQ(view->acknowledgementsButton() != nullptr, c.acknowledgements.has_value()) << c.name;
        EXPECT_EQ(view->moreAppsButton() != nullptr, c.moreApps.has_value()) << c.name;
        if (KivStyledButton *more = view->moreAppsButton()) {
            const int right = more->mapTo(view, QPoint(more->width(), 0)).x();
            EXPECT_GE(right, view->width() - 16 - 1) << c.name;
            EXPECT_TRUE(more->buttonStyle().drawsShadow());
        }
        if (KivStyledButton *ack = view->acknowledgementsButton()) {
            EXPECT_FALSE(ack->buttonStyle().drawsShadow());
            if (!c.moreApps) {
                // Alone, it stands in the middle of the row.
                const int centre = ack->mapTo(view, ack->rect().center()).x();
                EXPECT_NEAR(centre, view->width() / 2, 2) << c.name;
            }
        }
        EXPECT_TRUE(testing_support::unnamedControls(window).isEmpty())
            << testing_support::unnamedControls(window).join(u'\n').toStdString();
    }
}

TEST(AboutWindow, StaysAboveOtherWindowsAtTheViewsFixedSize)
{
    useBundle(QStringLiteral("1"));
    AboutWindow window;
    window.showInFront();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.objectName(), QStringLiteral("about"));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.size(), window.view()->size());
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST(AboutView, TheWebsiteLinkShowsItsNameAsTextAndOpensOnlyItsAddress)
{
    testing_support::desktop::isolate();
    const testing_support::DesktopEntryFixture browser(
        QStringLiteral("kivapp-about-browser"), {QStringLiteral("x-scheme-handler/https")});
    useBundle(QStringLiteral("1"));
    AboutView::Config config;
    config.website = AboutView::Website {QStringLiteral("<b>kivora.com</b>"), QUrl(QStringLiteral("https://www.kivora.com"))};
    config.moreAppsURL = QUrl(QStringLiteral("https://www.kivora.com/apps"));
    AboutView view(config);
    ASSERT_TRUE(view.websiteLabel());
    // A name that looks like markup is shown as written.
    EXPECT_TRUE(view.websiteLabel()->text().contains(QStringLiteral("&lt;b&gt;kivora.com&lt;/b&gt;")));
    Q_EMIT view.websiteLabel()->linkActivated(QStringLiteral("https://elsewhere.example/"));
    QStringList arguments = browser.waitForArguments(testing_support::patience);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.last(), QStringLiteral("https://www.kivora.com"));

    QFile::remove(testing_support::desktop::recordPath(QStringLiteral("kivapp-about-browser")));
    view.moreAppsButton()->click();
    arguments = browser.waitForArguments(testing_support::patience);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.last(), QStringLiteral("https://www.kivora.com/apps"));
}

} // namespace
