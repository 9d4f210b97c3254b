/*
 * Covers the reading of the desktop's list of recent files and the Welcome window that shows such
 * a list. The first test writes a bookmark file of its own and reads it back through
 * RecentDocuments. The window tests do without that file: the fixture's config() supplies the list
 * and records which files are opened and how often the action runs. Icons and the closing of the
 * window come through the event loop, so those checks wait.
 */
#include "modules/KivApp/WelcomeView.h"

#include "modules/KivApp/KivButtonStyle.h"
#include "platform/Bundle.h"
#include "platform/RecentDocuments.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

// Replaces the whole list with the given entries, wrapped in the XBEL header the reader expects.
// The folder is made first, since it may not exist yet.
void writeRecentList(const QByteArray &bookmarks)
{
    const QString path = platform::RecentDocuments::listPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
               "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
               "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        + bookmarks + "</xbel>\n");
}

// Makes one entry used by one application. The same time goes into the entry's modified and
// visited fields and the application's own, so the test does not depend on which of them the
// reader sorts by.
QByteArray bookmark(const char *href, const char *application, const char *modified)
{
    return QByteArray("<bookmark href=\"") + href + "\" added=\"2026-01-01T00:00:00Z\" modified=\"" + modified
        + "\" visited=\"" + modified
        + "\"><info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
          "<bookmark:applications><bookmark:application name=\""
        + application + "\" exec=\"&apos;x %u&apos;\" modified=\"" + modified
        + "\" count=\"1\"/></bookmark:applications></metadata></info></bookmark>\n";
}

TEST(RecentDocuments, ListsWhatTheApplicationUsedTheNewestFirst)
{
    writeRecentList(bookmark("file:///home/u/old.txt", "Quillary", "2026-03-01T10:00:00Z")
        + bookmark("file:///home/u/other.txt", "Editor", "2026-05-01T10:00:00Z")
        + bookmark("file:///home/u/new%20notes.md", "Quillary", "2026-04-01T10:00:00.123456Z")
        + bookmark("", "Quillary", "2026-04-02T10:00:00Z"));
    // Of the four entries, "other.txt" belongs to another application and the last has no address,
    // so both drop out. The other two come back in reverse of their order in the file, newest
    // first, and the fraction of a second in one time must not upset the reader.
    EXPECT_EQ(platform::RecentDocuments::urls(QStringLiteral("Quillary")),
        (QList<QUrl> {QUrl(QStringLiteral("file:///home/u/new%20notes.md")), QUrl(QStringLiteral("file:///home/u/old.txt"))}));
    // An empty name switches the filter off: four entries less the one without an address make 3.
    EXPECT_EQ(platform::RecentDocuments::urls({}).size(), 3);
    EXPECT_EQ(platform::RecentDocuments::urls(QStringLiteral("Quillary"), 1).size(), 1);
    QFile::remove(platform::RecentDocuments::listPath());
    // A list file that does not exist counts as an empty list, not as an error.
    EXPECT_TRUE(platform::RecentDocuments::urls(QStringLiteral("Quillary")).isEmpty());
}

class Welcome : public testing::Test
{
protected:
    QList<QUrl> recent {QUrl::fromLocalFile(QStringLiteral("/home/u/Projects/report.txt")),
        QUrl::fromLocalFile(QStringLiteral("/home/u/notes.md"))};
    QList<QUrl> opened;
    int actions = 0;

    // Makes a new action widget on each call, so every window gets its own. The callbacks capture
    // the fixture and read recent when called, so a test can change the list before it builds the
    // window.
    WelcomeView::Config config()
    {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->addWidget(new WelcomeActionButton(QStringLiteral("document-new"), QStringLiteral("New Workspace"),
            [this] { ++actions; }));
        WelcomeView::Config config;
        config.actionListView = list;
        config.rightPanelBackground = QColor(240, 240, 244);
        config.openFileAction = [this](const QUrl &url) { opened.append(url); };
        config.recentDocuments = [this] { return recent; };
        return config;
    }
};

TEST_F(Welcome, TheWindowHasItsFixedSizeTheApplicationsFactsAndItsActions)
{
    // The facts are set before the window is built, since its labels show them: the name and "2.3"
    // both appear in the checks below.
    platform::Bundle::setMainForTesting({QStringLiteral("com.kivora.Quillary"), QStringLiteral("2.3"),
        QStringLiteral("1"), QStringLiteral("Quillary"), QStringLiteral("©")});
    WelcomeWindow window(config());
    window.showInFront();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.objectName(), QStringLiteral("welcome"));
    EXPECT_EQ(window.size(), QSize(740, 430));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.view()->rightPanel()->width(), 280);
    EXPECT_EQ(window.view()->appInfoView()->nameLabel()->text(), QStringLiteral("Quillary"));
    EXPECT_EQ(window.view()->appInfoView()->versionLabel()->text(), QStringLiteral("Version: 2.3"));

    auto *action = window.findChild<WelcomeActionButton *>();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->button()->width(), 300);
    EXPECT_FALSE(action->button()->buttonStyle().drawsShadow());
    ASSERT_TRUE(testing_support::doAccessibleAction(*action->button(), QStringLiteral("Press")));
    // The accessible press may be delivered later, so the count is waited for. It must be exactly
    // 1.
    EXPECT_TRUE(testing_support::waitUntil([&] { return actions == 1; }));
    EXPECT_TRUE(testing_support::unnamedControls(window).isEmpty())
        << testing_support::unnamedControls(window).join(u'\n').toStdString();
}

TEST_F(Welcome, AClickSelectsADoubleClickOpensAndClosesTheWindow)
{
    WelcomeWindow window(config());
    window.showInFront();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    RecentFileList *list = window.view()->recentFileList();
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("report.txt"));
    EXPECT_EQ(list->model()->index(0, 0).data(RecentFilesModel::PathRole).toString(),
        QStringLiteral("/home/u/Projects/report.txt"));

    const QRect second = list->visualRect(list->model()->index(1, 0));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // Row 1 stands for the second URL, so the model must keep the order of the supplied list. The
    // single click before it opened nothing, hence exactly one entry.
    EXPECT_EQ(opened, QList<QUrl> {recent.at(1)});
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
}

TEST_F(Welcome, ARowShowsNoIconFirstAndItsTypesIconAfterwards)
{
    recent = {QUrl::fromLocalFile(QStringLiteral("/nonexistent/gone.txt"))};
    RecentFilesModel model([this] { return recent; });
    const QModelIndex row = model.index(0, 0);
    EXPECT_TRUE(row.data(Qt::DecorationRole).value<QIcon>().isNull());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The spy is created after the first read of the icon, so this passes only if the icon is
    // delivered later, from the event loop, with dataChanged telling the view to repaint.
    EXPECT_TRUE(changed.wait());
    // A file that is gone is still listed.
    EXPECT_EQ(model.rowCount(), 1);
    recent.clear();
    // The model is brought up to date by reload(), which has to ask the supplied function again
    // and find the list empty.
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
