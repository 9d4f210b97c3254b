/*
 * Builds the toast, the bottom notification and the shortcut views in realistic settings, checks a
 * few layout facts and can write a picture of each. With no folder named in the environment the
 * pictures are skipped, but the windows are still shown and the assertions still run. Each test
 * waits until its window is exposed and its content has settled before it saves, because the
 * picture is taken from the widget's state at that moment.
 */
#include "modules/KivExternalViews/KeyCaps.h"
#include "modules/KivExternalViews/ShortcutRecorder.h"
#include "modules/KivUtilities/BottomNotification.h"
#include "modules/KivUtilities/Toast.h"

#include "platform/Event.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Pictures of the module's views for people to look at: written when
// QUILLARY_SCREENSHOT_DIR names a folder (under a real display server).
void save(QWidget &widget, const QString &name)
{
    // An unset variable and an empty one both read as an empty string, so either turns the
    // pictures off.
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QPixmap picture = widget.grab();
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on but is
    // marked as failed.
    ASSERT_TRUE(picture.save(QDir(folder).filePath(name)));
}

TEST(Screenshots, ToastOverAWindow)
{
    QWidget window;
    window.resize(520, 300);
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QLabel(QStringLiteral("Workspace “Design review”\n\n• Specification draft\n• Mock-ups folder\n• Team chat"), &window);
    content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(content);
    KivUtilities::ToastTimings timings;
    // A minute on display keeps the toast from leaving before the checks and the picture are done.
    timings.displayDuration = 60s;
    KivUtilities::ToastHost *host = KivUtilities::withToasts(&window, timings);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    KivUtilities::ToastController::shared().show(
        KivUtilities::LocalizedText {QStringLiteral("Link copied to the clipboard"), {}}, QStringLiteral("edit-copy"));
    // QRect::bottom() is top + height - 1, so in this window of height 300 the toast's last row is
    // 279 and 20 rows stay free below it. The wait lets the toast reach that resting place.
    ASSERT_TRUE(testing_support::waitUntil([&] { return host->toastView()->geometry().bottom() == window.height() - 21; }));
    EXPECT_TRUE(window.rect().contains(host->toastView()->geometry()));
    save(window, QStringLiteral("utilities-toast.png"));
}

TEST(Screenshots, BottomNotification)
{
    // The fades last a millisecond and the visible phase a minute, so the 50 ms spin below ends
    // with the notification fully shown.
    KivUtilities::BottomNotificationWindow notification(
        KivUtilities::LocalizedText {QStringLiteral("Copied to the clipboard"), {}},
        QIcon::fromTheme(QStringLiteral("edit-copy"), QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton)),
        {.fadeIn = 1ms, .visibleFor = 60s, .fadeOut = 1ms});
    notification.showNotification();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notification));
    testing_support::spinEventLoop(50ms);
    EXPECT_EQ(notification.size(), QSize(200, 200));
    save(notification, QStringLiteral("utilities-bottom-notification.png"));
}

TEST(Screenshots, ShortcutRecorderAndPreview)
{
    using namespace KivExternalViews;
    // The editor shortcut is stored before the views are built, while this test stores nothing for
    // the Search one. The picture thus shows a row and a preview of both kinds, with and without a
    // shortcut.
    platform::UserDefaults::standard().setValue(QStringLiteral("openEditorShortcut"),
        archivedShortcutData(40, platform::ModifierFlag::Command | platform::ModifierFlag::Option));
    QWidget window;
    window.resize(460, 190);
    auto *layout = new QVBoxLayout(&window);
    auto *editorRow = new LabeledShortcutView(
        QStringLiteral("Open or hide editor"), QStringLiteral("openEditorShortcut"), std::make_shared<ShortcutValidator>());
    auto *searchRow = new LabeledShortcutView(
        QStringLiteral("Open or hide Search"), QStringLiteral("openPopoverShortcut"), std::make_shared<ShortcutValidator>());
    layout->addWidget(editorRow);
    layout->addWidget(searchRow);
    layout->addWidget(new ShortcutPreview(QStringLiteral("openEditorShortcut"),
        ShortcutPreview::Settings {.customBackgroundColor = {}, .scale = 0.7, .paddingSize = {8, 7}, .cornerRadius = 6,
            .messageEdgeInsets = {14, 14, 14, 14}}));
    layout->addWidget(new ShortcutPreview(QStringLiteral("openPopoverShortcut")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The search row is recording, Ctrl and Shift held.
    QTest::mouseClick(searchRow->shortcutView()->recorder(), Qt::LeftButton);
    // A key press without its release leaves the modifiers held, and modifiers alone do not finish
    // a recording, so the picture catches the row halfway through.
    QTest::keyPress(searchRow->shortcutView()->recorder(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(searchRow->shortcutView()->recorder()->isRecording());
    testing_support::spinEventLoop(20ms);
    save(window, QStringLiteral("utilities-shortcut-recorder.png"));
}

} // namespace
