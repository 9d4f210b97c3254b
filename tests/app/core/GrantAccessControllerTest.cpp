#include "app/core/GrantAccessController.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class GrantAccessControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testing_support::temporaryRoot() + QStringLiteral("/Documents");
        QDir().mkpath(folder);
        controller.setPathChooser([this](QWidget *, const QString &start, std::function<void(const QString &)> chosen) {
            // The start path is noted even when the dialog is cancelled, which an empty answer
            // stands for: the callback is then not called.
            openedAt.append(start);
            if (!answer.isEmpty())
                chosen(answer);
        });
        controller.show(nullptr, [this](const GrantAccessResponse &response) { responses.append(response); });
    }

    QString folder;
    // Built before SetUp runs, when folder is still empty, so the path is spelled out. It must
    // stay in step with the one SetUp puts together.
    GrantAccessController controller {std::make_shared<GrantAccessRequest>(
        testing_support::temporaryRoot() + QStringLiteral("/Documents/report.txt"), QStringLiteral("run resource"))};
    QStringList openedAt;
    QString answer;
    QList<GrantAccessResponse> responses;
};

TEST_F(GrantAccessControllerTest, GrantingTheFolderAnswersItsPathAndCloses)
{
    answer = folder;
    controller.window()->findChild<QPushButton *>(QStringLiteral("grantAccess"))->click();
    // The dialog starts at the requested file, although the folder around it is what gets granted.
    EXPECT_EQ(openedAt, QStringList {folder + QStringLiteral("/report.txt")});
    ASSERT_EQ(responses.size(), 1);
    EXPECT_TRUE(responses.first() == GrantAccessResponse::access(folder));
    // The bookmark made for the folder also covers the file inside it.
    EXPECT_TRUE(LocalPathsAccessBookmarks::shared().hasBookmark(folder + QStringLiteral("/report.txt")));
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST_F(GrantAccessControllerTest, TheWholeDiskAnswersSoWhateverWasChosen)
{
    answer = folder;
    controller.grantAccessToWholeDisk();
    // Opens at the root, and the response is full disk access even though the chooser answered
    // with the folder.
    EXPECT_EQ(openedAt, QStringList {QStringLiteral("/")});
    ASSERT_EQ(responses.size(), 1);
    EXPECT_TRUE(responses.first() == GrantAccessResponse::fullDiskAccess());
}

TEST_F(GrantAccessControllerTest, CancellingTheDialogOrTheWindowAnswersNothing)
{
    controller.grantAccess(); // the dialog is cancelled: no path comes back
    EXPECT_TRUE(controller.window()->isVisible());
    controller.cancel();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_TRUE(responses.isEmpty());
}

} // namespace
