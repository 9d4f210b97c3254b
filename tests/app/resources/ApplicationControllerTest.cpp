#include "app/resources/ApplicationController.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace testing_support::desktop;

namespace {

class ApplicationControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        writeRecordingEntry(QStringLiteral("quillary-editor.desktop"), QStringLiteral("Editor"), QStringLiteral("%F"),
            {QStringLiteral("text/plain")});
        writeRecordingEntry(QStringLiteral("quillary-viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("%F"),
            {QStringLiteral("text/plain"), QStringLiteral("application/octet-stream")});
        writeRecordingEntry(QStringLiteral("quillary-hexer.desktop"), QStringLiteral("Hexer"), QStringLiteral("%F"),
            {QStringLiteral("application/octet-stream")});
        writeRecordingEntry(QStringLiteral("quillary-painter.desktop"), QStringLiteral("Painter"), QStringLiteral("%F"),
            {QStringLiteral("image/png")});
        writeRecordingEntry(QStringLiteral("quillary-browser.desktop"), QStringLiteral("Browser"), QStringLiteral("%u"),
            {QStringLiteral("x-scheme-handler/https")});
        writeDefaults({{QStringLiteral("text/plain"), QStringLiteral("quillary-viewer.desktop")},
            {QStringLiteral("image/png"), QStringLiteral("quillary-painter.desktop")},
            {QStringLiteral("x-scheme-handler/https"), QStringLiteral("quillary-browser.desktop")}});
    }

    static QUrl entry(const QString &id) { return QUrl::fromLocalFile(applicationsFolder() + QLatin1Char('/') + id); }

    static QString write(const QString &name)
    {
        const QString path = root() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("text\n");
        return path;
    }
};

QStringList names(const QList<Application> &applications)
{
    QStringList result;
    for (const auto &application : applications)
        result << application.name();
    return result;
}

} // namespace

TEST_F(ApplicationControllerTest, ListsTheApplicationsForAFileWithTheDefaultFirst)
{
    const ApplicationController controller(QUrl::fromLocalFile(write(QStringLiteral("plan.txt"))));
    const QList<QUrl> urls = controller.applicationURLs();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls.first(), entry(QStringLiteral("quillary-viewer.desktop")));
    EXPECT_TRUE(urls.contains(entry(QStringLiteral("quillary-editor.desktop"))));
    EXPECT_EQ(names(controller.applications()).first(), QStringLiteral("Viewer"));
    EXPECT_EQ(controller.applications().size(), 2);
}

TEST_F(ApplicationControllerTest, AllApplicationsAddTheGenericOnesEachOnce)
{
    const ApplicationController controller(QUrl::fromLocalFile(write(QStringLiteral("plan.txt"))));
    const QList<QUrl> all = controller.allApplicationURLs();
    // Viewer handles generic data, text and the file itself: it is listed once.
    EXPECT_EQ(all.count(entry(QStringLiteral("quillary-viewer.desktop"))), 1);
    EXPECT_EQ(all.count(entry(QStringLiteral("quillary-editor.desktop"))), 1);
    EXPECT_EQ(all.count(entry(QStringLiteral("quillary-hexer.desktop"))), 1);
    EXPECT_FALSE(all.contains(entry(QStringLiteral("quillary-painter.desktop"))));
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(controller.allApplications().size(), 3);
}

// The open-with lists: the default first, the rest by name as a reader sorts them, and an
// application reached twice (a linked entry, a copy that runs the same command) once.
TEST_F(ApplicationControllerTest, ListsStartWithTheDefaultThenGoByNameEachApplicationOnce)
{
    const QStringList scheme {QStringLiteral("x-scheme-handler/quillary-sorted")};
    writeRecordingEntry(QStringLiteral("quillary-zed.desktop"), QStringLiteral("Zed"), QStringLiteral("%u"), scheme);
    const QString alpha = writeRecordingEntry(
        QStringLiteral("quillary-alpha.desktop"), QStringLiteral("alpha"), QStringLiteral("%u"), scheme);
    ASSERT_TRUE(QFile::link(alpha, applicationsFolder() + QStringLiteral("/quillary-linked.desktop")));
    writeRecordingEntry(
        QStringLiteral("quillary-cello.desktop"), QStringLiteral("Cello"), QStringLiteral("%u"), scheme);
    writeRecordingEntry(QStringLiteral("quillary-beta.desktop"), QStringLiteral("Beta"), QStringLiteral("%u"), scheme);
    writeEntry({QStringLiteral("userapp-beta-copy.desktop"), QStringLiteral("Beta"),
        binFolder() + QStringLiteral("/quillary-beta %u"), scheme, {}, {}, {}});
    writeDefaults({{scheme.first(), QStringLiteral("quillary-zed.desktop")}});

    const ApplicationController controller(QUrl(QStringLiteral("quillary-sorted://item")));
    const QStringList expected {
        QStringLiteral("Zed"), QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Cello")};
    EXPECT_EQ(names(controller.applications()), expected);
    EXPECT_EQ(controller.applicationURLs().first(), entry(QStringLiteral("quillary-zed.desktop")));
    const QStringList generic {QStringLiteral("Editor"), QStringLiteral("Hexer"), QStringLiteral("Viewer")};
    EXPECT_EQ(names(controller.allApplications()), expected + generic);
}

// The default application agrees with the desktop's own command-line tool.
TEST_F(ApplicationControllerTest, TheDefaultApplicationAgreesWithXdgMime)
{
    struct Case
    {
        QUrl url;
        QString contentType;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile(write(QStringLiteral("plan.txt"))), QStringLiteral("text/plain")},
        {QUrl::fromLocalFile(root() + QStringLiteral("/picture.png")), QStringLiteral("image/png")},
        {QUrl(QStringLiteral("https://example.com/page")), QStringLiteral("x-scheme-handler/https")},
    };
    for (const Case &c : cases) {
        const auto url = ApplicationController(c.url).defaultApplicationURL();
        ASSERT_TRUE(url) << c.contentType.toStdString();
        EXPECT_EQ(QFileInfo(url->toLocalFile()).fileName(), xdgMimeDefault(c.contentType));
    }
}

TEST_F(ApplicationControllerTest, NothingRegisteredGivesEmptyListsAndNoApplication)
{
    const ApplicationController controller(QUrl(QStringLiteral("quillary-unhandled://item")));
    EXPECT_TRUE(controller.applicationURLs().isEmpty());
    EXPECT_TRUE(controller.applications().isEmpty());
    const auto url = controller.defaultApplicationURL();
    ASSERT_FALSE(url);
    EXPECT_TRUE(url.error().is(ApplicationControllerError::noApplication));
    EXPECT_TRUE(xdgMimeDefault(QStringLiteral("x-scheme-handler/quillary-unhandled")).isEmpty());
}

TEST_F(ApplicationControllerTest, MakingApplicationsSkipsWhatIsNoApplication)
{
    const QList<QUrl> urls {entry(QStringLiteral("quillary-editor.desktop")), QUrl(), QUrl::fromLocalFile(root()),
        QUrl::fromLocalFile(root() + QStringLiteral("/gone.desktop")),
        entry(QStringLiteral("quillary-painter.desktop"))};
    EXPECT_EQ(names(ApplicationController::makeApplications(urls)),
        (QStringList {QStringLiteral("Editor"), QStringLiteral("Painter")}));
}
