/*
 * Tests the tutorial window, first by itself and then as a part of the program's start. The view
 * tests give it a broken video or the packaged one, let the event loop run, and check whether the
 * video or the steps show and what reached the log. The launch tests build an App and an
 * AppDelegate around recording services and the real tutorial presenter. They start that pair
 * twice over the same store and user defaults, so what the first start leaves in the defaults is
 * what the second one meets.
 */
#include "app/core/AppDelegate.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/tutorial/TutorialWindow.h"
#include "modules/KivIntroduction/StepGuide.h"
#include "platform/UserDefaults.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using K = QuillaryDefaultsKey;

// The lines the tutorial writes to its log.
struct TutorialLog
{
    TutorialLog()
    {
        // The list is static and outlives each log, so the lines of an earlier test have to go
        // first.
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // reach the list through the static lines().
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            // A message may come without a category. Messages of other categories are dropped
            // while the log lives: they are not passed on to the previous handler.
            if (context.category && QLatin1String(context.category) == QLatin1String("quillary.tutorial"))
                lines().append(text);
            Q_UNUSED(type);
        });
    }
    // The tests declare the log before the view, so the view is destroyed first and its last
    // messages still come here.
    ~TutorialLog() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    QtMessageHandler previous;
};

QWidget *tutorialWindow()
{
    // Hidden windows are top-level widgets too: a null result means that the window does not
    // exist, not that it is closed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("tutorialWindow"))
            return widget;
    }
    return nullptr;
}

TEST(TutorialView, AVideoThatCannotPlayLeavesTheStepsWithTheirPicturesAndOneLogLine)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("Introduction.webm"));
    {
        // The inner scope closes the file, and so writes it out, before the view opens it. The
        // file exists but holds no WebM data, so it is the decoding that fails and not the lookup.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    TutorialLog log;
    TutorialViewController view(QUrl::fromLocalFile(broken));
    // The spy can be attached only after the constructor has run, so a signal sent from in there
    // is not counted.
    QSignalSpy fellBack(&view, &TutorialViewController::showingStepsInstead);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A player reports a bad file from the event loop, so the fallback is waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !view.isShowingVideo(); }));
    // (Told while it was being made, where the system has no decoders at all.)
    EXPECT_LE(fellBack.size(), 1);
    // Unlike the spy, the log was in place before the view was made, so the count is exact.
    EXPECT_EQ(TutorialLog::lines().size(), 1) << TutorialLog::lines().join(QLatin1Char('\n')).toStdString();

    auto *guide = view.findChild<KivIntroduction::StepGuide *>();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    ASSERT_EQ(guide->steps().size(), 3);
    // The first step's picture is the poster: the program's own editor.
    EXPECT_FALSE(guide->selectedImage().isNull());
    EXPECT_EQ(guide->selectedImage().size(), QSize(1000, 564));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("videoNote"))->isVisible());
    EXPECT_TRUE(testing_support::unnamedControls(view).isEmpty())
        << testing_support::unnamedControls(view).join(QLatin1Char('\n')).toStdString();

    // An error reported later changes nothing more.
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(TutorialLog::lines().size(), 1);
}

TEST(TutorialView, TheProgramsOwnVideoPlaysWhereAMediaBackendIs)
{
    // The pictures of the package are there and small.
    for (const QString &name : {QStringLiteral("Poster.png"), QStringLiteral("Editor.png"), QStringLiteral("Search.png"),
             QStringLiteral("Workspace.png"), QStringLiteral("Introduction.webm")}) {
        QFile resource(QStringLiteral(":/tutorial/") + name);
        EXPECT_TRUE(resource.exists()) << name.toStdString();
        // The limit is 2097152 bytes. A missing resource has size 0 and would pass, hence the
        // check before it.
        EXPECT_LT(resource.size(), 2 * 1024 * 1024) << name.toStdString();
    }
    TutorialLog log;
    TutorialViewController view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // scripts/deps installs the media backend, so the video is what this program shows; the
    // steps that stand in without one are the nomedia program's test. Without a backend this
    // test cannot show that the video plays: it says so as a skip, never as a pass.
    if (!TutorialViewController::canDecodeVideo() || !QMediaPlayer().isAvailable())
        GTEST_SKIP() << "no media backend (GStreamer's Qt Multimedia plug-in and a WebM decoder): run scripts/deps";
    ASSERT_NE(view.player(), nullptr);
    // Falling back to the steps ends the wait too, so that a failure shows below with its log
    // lines and not as a timeout.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QMediaPlayer::MediaStatus status = view.player()->mediaStatus();
        return !view.isShowingVideo() || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }));
    EXPECT_TRUE(view.isShowingVideo()) << TutorialLog::lines().join(QLatin1Char('\n')).toStdString();
    // In milliseconds: the video is longer than ten seconds.
    EXPECT_GT(view.player()->duration(), 10000);
    EXPECT_TRUE(view.player()->hasVideo());
}

// The program's windows service with the real tutorial; the other windows it would open
// (what's new, the importer) stay closed.
class TutorialWindows : public WindowsService
{
public:
    TutorialWindows() { setTutorialPresenter(makeTutorialPresenter()); }
    void showWhatsNewIfNeeded() override { }
    void runImporterIfNeeded() override { }
};

class TutorialAtLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        platform::UserDefaults::standard().setValue(QStringLiteral("didAcceptLicense"), true);
        store = &fixtureStore();
    }
    void TearDown() override
    {
        // The delegate was built on a reference to the App, so it goes first.
        delegate.reset();
        app.reset();
        AlertPresenter::setShared(nullptr);
    }
    // One start of the program, with the real tutorial window.
    void launch()
    {
        // The old pair goes before the new one is made, in the same order as in TearDown. The
        // store and the user defaults stay.
        delegate.reset();
        app.reset();
        AppServices services = recordingServices(log);
        services.windows = std::make_unique<TutorialWindows>();
        app = std::make_unique<App>(*store, std::move(services));
        delegate = std::make_unique<AppDelegate>(*app);
        // Entries made while the App was being built are dropped, leaving those of the launch
        // itself.
        log.entries.clear();
        delegate->applicationDidFinishLaunching();
    }
    // Each launch replaces the App, so call this anew afterwards: a reference kept from before
    // would dangle.
    RecordingSearchWindow &search() { return static_cast<RecordingSearchWindow &>(*app->services().searchWindow); }

    RecordingLog log;
    QList<Alert> alerts;
    WorkspaceStore *store = nullptr;
    std::unique_ptr<App> app;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(TutorialAtLaunch, ShowsAtTheFirstLaunchOnlyAndItsConfirmationOpensTheSearchWindow)
{
    launch();
    QWidget *window = tutorialWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(search().visible);
    // The flag tells only the present state; the log would also show a window that came forward
    // and went away again.
    EXPECT_FALSE(log.entries.contains(QStringLiteral("search:front")));
    EXPECT_TRUE(testing_support::unnamedControls(*window).isEmpty())
        << testing_support::unnamedControls(*window).join(QLatin1Char('\n')).toStdString();

    auto *confirm = window->findChild<QPushButton *>(QStringLiteral("iGotItButton"));
    ASSERT_NE(confirm, nullptr);
    QSignalSpy clicked(confirm, &QPushButton::clicked);
    ASSERT_TRUE(testing_support::doAccessibleAction(*confirm, QStringLiteral("Press")));
    // wait() sees only signals sent while it runs. It relies on Qt's accessible Press clicking the
    // button a moment later, from the event loop.
    ASSERT_TRUE(clicked.wait());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QuillaryDefaults::value(K::openStartUpWindow), QVariant(false));
    EXPECT_TRUE(search().visible);

    // The next start goes straight to the search window.
    launch();
    EXPECT_EQ(tutorialWindow(), nullptr);
    EXPECT_TRUE(search().visible);
}

TEST_F(TutorialAtLaunch, ClosingItWithoutConfirmingShowsItAgainNextTime)
{
    launch();
    QWidget *window = tutorialWindow();
    ASSERT_NE(window, nullptr);
    window->close();
    EXPECT_EQ(QuillaryDefaults::value(K::openStartUpWindow), QVariant(true));
    EXPECT_FALSE(search().visible);

    launch();
    ASSERT_NE(tutorialWindow(), nullptr);
    // A closed window could still be found by its name, so being there is not enough.
    EXPECT_TRUE(tutorialWindow()->isVisible());
}

} // namespace
