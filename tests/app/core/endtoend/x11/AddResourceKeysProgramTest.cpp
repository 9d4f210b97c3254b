#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace x11_desktop;

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

// The running instance on the X server: a second process shares a web address, and the user
// adds it with Return in the window that opens.
class AddResourceKeysProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "xdotool and xprop are needed to type into the program";
        prepareDesktop();
        ASSERT_TRUE(program_test::useWorkspaces(QStringLiteral("../fixtures/workspaces.json")));
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(programPath(), {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    }
    void TearDown() override { stop(first); }

    // Types the key once the Add Resource window has the keyboard.
    static bool type(const QString &key)
    {
        return typeIntoFocusedWindow(key, QStringLiteral("WM_NAME"), QStringLiteral("Add Resource"));
    }

    QProcess first;
};

TEST_F(AddResourceKeysProgramTest, ReturnAddsTheSharedAddressToThePreselectedWorkspace)
{
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2Fnews")}), 0);
    ASSERT_TRUE(type(QStringLiteral("Return")));
    // Nothing was ever opened: the first workspace in store order is preselected.
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return storedWorkspace(morning).value(QLatin1String("elements")).toArray().size() == 2; }, testing_support::patience));
    const QJsonObject added = storedWorkspace(morning).value(QLatin1String("elements")).toArray().last().toObject();
    EXPECT_EQ(added.value(QLatin1String("name")).toString(), QStringLiteral("example.org"));
    const QJsonObject kind = added.value(QLatin1String("type")).toObject();
    EXPECT_EQ(kind.value(QLatin1String("identifier")).toString(), QStringLiteral("website_address"));
    EXPECT_EQ(kind.value(QLatin1String("url")).toString(), QStringLiteral("https://example.org/news"));
}

} // namespace
