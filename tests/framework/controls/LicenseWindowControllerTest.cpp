/*
 * Runs the licence agreement window through accepting, declining, escaping and quitting, and
 * checks the answer reported, the answer stored and whether the application is asked to quit.
 * Showing the window starts a modal run, so the tests first arm a timer that acts once the window
 * is visible and then call answerOf(), which waits for the callback. The answer is kept in the
 * shared user defaults, which decide whether the window appears at all. Further tests cover the
 * pane that shows the document and the preview sheet built on it.
 */
#include "framework/controls/LicenseWindowController.h"

#include "framework/controls/LicensePane.h"
#include "platform/UserDefaults.h"
#include "tests/support/QuitCatcher.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QUrl darkLicense()
{
    return QUrl::fromLocalFile(testing_support::fixturePath(QStringLiteral("fixtures/DarkLicense.html")));
}

// Returns the raw stored value rather than a bool, so that no answer (an invalid QVariant) can be
// told from a stored false.
QVariant storedAnswer()
{
    return platform::UserDefaults::standard().value(LicenseWindowController::didAcceptLicenseKey());
}

// Once the window is shown (the modal run has started), clicks its button with the mouse.
void clickWhenShown(QDialog *window, const QString &buttonName, bool *wasModal = nullptr)
{
    auto *timer = new QTimer(window);
    timer->setInterval(5);
    // Captures by value because this function returns before the timer first fires. What wasModal
    // points to must therefore live until the click.
    QObject::connect(timer, &QTimer::timeout, window, [=] {
        if (!window->isVisible())
            return;
        // Stopped before the click, so that no later tick presses the button a second time.
        timer->stop();
        timer->deleteLater();
        if (wasModal)
            *wasModal = QApplication::activeModalWidget() == window;
        auto *button = window->findChild<QPushButton *>(buttonName);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    timer->start();
}

// Shows the window if needed and waits for its answer (the timers of the tests answer it);
// none when it never came.
std::optional<bool> answerOf(LicenseWindowController &controller)
{
    // Stays empty until the callback runs, which keeps a missing answer apart from a declined one.
    // The callback writes to this local by reference, so it must not run after the wait has ended.
    std::optional<bool> answer;
    controller.showIfNeeded([&answer](bool accepted) { answer = accepted; });
    testing_support::waitUntil([&] { return answer.has_value(); }, std::chrono::seconds(30));
    return answer;
}

TEST(LicenseWindowController, AcceptRecordsTheAnswerAndEndsTheModalRun)
{
    QuitCatcher quit;
    auto controller = LicenseWindowController::createWithWindow(darkLicense());
    bool wasModal = false;
    clickWhenShown(controller->window(), QStringLiteral("acceptButton"), &wasModal);

    EXPECT_EQ(answerOf(*controller), std::optional<bool>(true));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(storedAnswer(), QVariant(true));
    EXPECT_FALSE(controller->window()->isVisible());
    // The answer is kept on disk, not only in memory.
    EXPECT_TRUE(platform::UserDefaults::standard().synchronize());

    // Asked again: it returns at once, without showing the window.
    bool shown = false;
    // The window sends finished when a run of it ends, so shown staying false means that no second
    // run took place. No timer is armed this time: a window that did open would get no click.
    QObject::connect(controller->window(), &QDialog::finished, controller->window(), [&] { shown = true; });
    EXPECT_EQ(answerOf(*controller), std::optional<bool>(true));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(quit.deliveredQuits(), 0);
}

TEST(LicenseWindowController, DeclineRecordsTheAnswerAndQuitsTheApplication)
{
    QuitCatcher quit;
    auto controller = LicenseWindowController::createWithWindow(darkLicense());
    clickWhenShown(controller->window(), QStringLiteral("declineButton"));

    EXPECT_EQ(answerOf(*controller), std::optional<bool>(false));
    EXPECT_EQ(storedAnswer(), QVariant(false));
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(quit.deliveredQuits(), 1);

    // The next start asks again.
    clickWhenShown(controller->window(), QStringLiteral("acceptButton"));
    EXPECT_EQ(answerOf(*controller), std::optional<bool>(true));
    EXPECT_EQ(storedAnswer(), QVariant(true));
}

// Only a stored true counts as accepted.
class StoredAnswer : public testing::TestWithParam<std::pair<const char *, QVariant>>
{ };

TEST_P(StoredAnswer, OtherThanTrueShowsTheWindow)
{
    // Text "true" and the number 1 both turn into true through QVariant::toBool(), so the check
    // has to look at the stored type as well as the value. Accepting then stores a real bool, and
    // the last line sees it.
    platform::UserDefaults::standard().setValue(LicenseWindowController::didAcceptLicenseKey(), GetParam().second);
    EXPECT_FALSE(LicenseWindowController::hasAcceptedLicense());
    auto controller = LicenseWindowController::createWithWindow(darkLicense());
    bool shown = false;
    QObject::connect(controller->window(), &QDialog::finished, controller->window(), [&] { shown = true; });
    clickWhenShown(controller->window(), QStringLiteral("acceptButton"));
    EXPECT_EQ(answerOf(*controller), std::optional<bool>(true));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(LicenseWindowController::hasAcceptedLicense());
}

// The first of each pair becomes part of the test's name, where googletest wants letters and
// digits, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(LicenseWindowController, StoredAnswer,
    testing::Values(std::pair {"False", QVariant(false)}, std::pair {"TextTrue", QVariant(QStringLiteral("true"))},
        std::pair {"NumberOne", QVariant(1)}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.first); });

TEST(LicenseWindowController, EscapeAndClosingDoNotAnswer)
{
    auto controller = LicenseWindowController::createWithWindow(darkLicense());
    QDialog *window = controller->window();
    int step = 0;
    auto *timer = new QTimer(window);
    timer->setInterval(5);
    // Captures by reference, which holds because answerOf() below keeps this function's locals
    // alive while the timer runs.
    QObject::connect(timer, &QTimer::timeout, window, [&] {
        if (!window->isVisible())
            return;
        if (step == 0) {
            // Escape would normally reject a QDialog. Both attempts happen in one tick, and the
            // next one finds the window still visible and accepts, so that the run can end.
            QTest::keyClick(window, Qt::Key_Escape);
            window->close();
            ++step;
            return; // the next tick sees whether it is still there
        }
        timer->stop();
        EXPECT_TRUE(window->isVisible());
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    });
    timer->start();
    EXPECT_EQ(answerOf(*controller), std::optional<bool>(true));
    // Proves that the attempts to close were really made before the button was clicked.
    EXPECT_EQ(step, 1);
}

TEST(LicenseWindowController, TheApplicationQuittingEndsTheRunUnanswered)
{
    // Quitting closes every window first and gives up when one refuses: the agreement must
    // let itself be closed then. The test sees the Quit event after the window does, and keeps
    // it from ending the test program.
    QuitCatcher quit;
    auto controller = LicenseWindowController::createWithWindow(darkLicense());
    QDialog *window = controller->window();
    auto *timer = new QTimer(window);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, window, [&] {
        if (!window->isVisible())
            return;
        timer->stop();
        // Sent to the application object before the window is closed: after this event close() has
        // to succeed, whereas in the test above it was refused.
        QEvent quitEvent(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quitEvent);
        EXPECT_TRUE(window->close());
    });
    timer->start();
    // The caller is told false so that it does not wait for ever, yet nothing is stored, so the
    // question stays open. The check on the stored value needs defaults without an answer when the
    // test starts.
    EXPECT_EQ(answerOf(*controller), std::optional<bool>(false));
    EXPECT_EQ(quit.quits, 1);
    EXPECT_FALSE(storedAnswer().isValid());
    EXPECT_FALSE(window->isVisible());
}

TEST(LicensePane, ShowsTheDocumentInThePalettesTextColourInsideAnInset)
{
    LicensePane view(LicensePane::Buttons::done);
    QPalette dark = view.palette();
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    view.setPalette(dark);
    view.setLicense(darkLicense());
    // setLicense() chooses the document and updateLicense() loads it, so the text is read after
    // both.
    view.updateLicense();

    const QTextDocument *document = view.textView()->document();
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("Black text that must follow the palette.")));
    EXPECT_EQ(document->documentMargin(), LicensePane::textInset);
    int fragments = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            ++fragments;
            EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(0xee, 0xee, 0xee))
                << it.fragment().text().toStdString();
        }
    }
    // Guards the loop above, which would pass without checking anything if the document were
    // empty.
    EXPECT_GT(fragments, 2);

    // The appearance turns light: the text follows.
    QPalette light = view.palette();
    light.setColor(QPalette::Text, QColor(0x11, 0x11, 0x11));
    view.setPalette(light);
    // Reads through the document pointer taken before the palette changed: the colours must change
    // within that document, without another updateLicense().
    const QTextBlock first = document->begin();
    ASSERT_FALSE(first.begin().atEnd());
    EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor(0x11, 0x11, 0x11));
}

TEST(LicensePane, AnUnreadableDocumentKeepsWhatWasShown)
{
    LicensePane view(LicensePane::Buttons::done);
    view.setLicense(darkLicense());
    view.updateLicense();
    const QString shown = view.textView()->toPlainText();
    ASSERT_FALSE(shown.isEmpty());

    QTemporaryDir folder;
    // Three sources that give no text: a missing file, a folder and a web address. The text shown
    // earlier was checked not to be empty, so equality means it was really kept.
    for (const QUrl &url : {QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.html"))),
             QUrl::fromLocalFile(folder.path()), QUrl(QStringLiteral("https://www.example.com/license.html"))}) {
        view.setLicense(url);
        view.updateLicense();
        EXPECT_EQ(view.textView()->toPlainText(), shown) << url.toString().toStdString();
    }
}

TEST(LicensePreviewWindowController, DoneEndsTheSheetOnly)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto preview = LicensePreviewWindowController::createWithWindow(darkLicense());
    EXPECT_EQ(preview->license(), darkLicense());
    EXPECT_EQ(preview->contentPane()->license(), darkLicense());
    QPushButton *done = preview->window()->findChild<QPushButton *>(QStringLiteral("doneButton"));
    ASSERT_NE(done, nullptr);

    // Shown on its own, not as a sheet: Done leaves it.
    preview->window()->show();
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_TRUE(preview->window()->isVisible());
    // Hidden again so that being visible below is the work of presentAsSheet().
    preview->window()->hide();

    preview->presentAsSheet(&parent);
    EXPECT_TRUE(preview->window()->isVisible());
    EXPECT_EQ(preview->window()->parentWidget(), &parent);
    EXPECT_EQ(preview->window()->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(preview->contentPane()->textView()->toPlainText().isEmpty());
    // The same click that changed nothing before now closes the window, since it runs as a sheet.
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_FALSE(preview->window()->isVisible());
}

} // namespace
