#include "app/tutorial/TutorialWindow.h"
#include "modules/KivIntroduction/StepGuide.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

namespace {

// This program runs on a system whose media framework finds no plug-ins at all: set before
// anything of the framework starts, for the whole process.
const bool withoutMediaPlugins = [] {
    const QByteArray nowhere = QDir::tempPath().toUtf8() + "/quillary-no-media-plugins";
    qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", nowhere);
    qputenv("GST_PLUGIN_PATH_1_0", nowhere);
    qputenv("GST_REGISTRY_1_0", nowhere + "/registry-" + QByteArray::number(QCoreApplication::applicationPid()) + ".bin");
    qputenv("GST_REGISTRY_UPDATE", "no");
    return true;
}();

TEST(TutorialWithoutMedia, ShowsTheStepsWithTheirPicturesAndSaysSoOnce)
{
    ASSERT_TRUE(withoutMediaPlugins);
    QStringList lines;
    static QStringList *kept = nullptr;
    kept = &lines;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (kept && context.category && QLatin1String(context.category) == QLatin1String("quillary.tutorial"))
            kept->append(text);
    });
    {
        TutorialViewController view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        EXPECT_FALSE(view.isShowingVideo());
        // No player is made where nothing could play: a media framework without its plug-ins
        // may fail in making one.
        EXPECT_EQ(view.player(), nullptr);
        auto *guide = view.findChild<KivIntroduction::StepGuide *>();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_FALSE(guide->selectedImage().isNull());
        testing_support::spinEventLoop(std::chrono::milliseconds(50));
    }
    qInstallMessageHandler(previous);
    kept = nullptr;
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String("the steps are shown")));
}

} // namespace
