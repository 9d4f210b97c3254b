/*
 * Builds the About and Welcome windows with fixed content, checks their layout and can save a
 * picture of each. The checks run in any case, while saving depends on an environment variable.
 * Each test sets the application icon before it builds its window, and waits until the window is
 * exposed before it measures or grabs it.
 */
#include "modules/KivApp/AboutView.h"
#include "modules/KivApp/KivButtonStyle.h"
#include "modules/KivApp/WelcomeView.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

// Pictures of the module's windows for people to look at: written when
// QUILLARY_SCREENSHOT_DIR names a folder (under a real display server).
void save(QWidget &widget, const QString &name)
{
    // An unset and an empty variable are treated alike: no picture is written and the test goes
    // on.
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    ASSERT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
}

// The program's own icon for the pictures: the one in the source tree.
void useApplicationIcon()
{
    // The path climbs three levels from the test data folder to the source tree's root, so moving
    // that folder breaks it.
    QApplication::setWindowIcon(
        QIcon(QStringLiteral(QUILLARY_TEST_DATA_DIR "/../../../data/icons/com.kivora.Quillary.svg")));
}

TEST(Screenshots, AboutWindow)
{
    useApplicationIcon();
    AboutView::Config config;
    config.website = AboutView::Website {QStringLiteral("www.kivora.com"), QUrl(QStringLiteral("https://www.kivora.com"))};
    config.acknowledgementsURL = QUrl(QStringLiteral("https://www.kivora.com/quillary/acknowledgements"));
    config.moreAppsURL = QUrl(QStringLiteral("https://www.kivora.com/apps"));
    AboutWindow window(config);
    window.showInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Every part is inside the window, the icon drawn.
    AboutView *view = window.view();
    for (QWidget *part : std::initializer_list<QWidget *> {view->iconLabel(), view->logoLabel(), view->copyrightLabel(),
             view->acknowledgementsButton(), view->moreAppsButton()}) {
        // part->pos() would be relative to the part's own parent, which may be a nested widget.
        // Mapping the part's origin into the view gives comparable coordinates: a 100×40 part
        // whose corner maps to (20, 30) covers 20–119 by 30–69.
        EXPECT_TRUE(view->rect().contains(QRect(part->mapTo(view, QPoint()), part->size()))) << part->objectName().toStdString();
    }
    EXPECT_FALSE(view->iconLabel()->pixmap().isNull());
    save(window, QStringLiteral("kivapp-about.png"));
}

TEST(Screenshots, WelcomeWindow)
{
    useApplicationIcon();
    auto *actions = new QWidget;
    auto *rows = new QVBoxLayout(actions);
    rows->setSpacing(8);
    // Nothing is pressed in this test, so the handlers stay empty. Adding a button to the layout
    // makes it a child of actions.
    rows->addWidget(new WelcomeActionButton(QStringLiteral("document-new"), QStringLiteral("New Workspace"), {}));
    rows->addWidget(new WelcomeActionButton(QStringLiteral("document-open"), QStringLiteral("Open Workspace…"), {}));
    rows->addWidget(new WelcomeActionButton(QStringLiteral("help-contents"), QStringLiteral("Read the Guide"), {}));
    WelcomeView::Config config;
    config.actionListView = actions;
    config.rightPanelBackground = QApplication::palette().color(QPalette::AlternateBase);
    // A fixed list keeps the picture independent of the files used on the machine that runs the
    // test.
    config.recentDocuments = [] {
        return QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/home/alex/Projects/Quarterly report/summary.md")),
            QUrl::fromLocalFile(QStringLiteral("/home/alex/Documents/travel-checklist.txt")),
            QUrl::fromLocalFile(QStringLiteral("/home/alex/Design/mock-ups/start-screen.svg"))};
    };
    WelcomeWindow window(config);
    window.showInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RecentFileList *list = window.view()->recentFileList();
    // The rows' type icons come after the first showing.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull(); }));
    // Selects the first row, so the picture also shows what a selected entry looks like.
    list->setCurrentIndex(list->model()->index(0, 0));
    EXPECT_EQ(window.size(), QSize(740, 430));
    save(window, QStringLiteral("kivapp-welcome.png"));
}

} // namespace
