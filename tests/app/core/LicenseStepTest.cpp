#include "app/core/AppDelegate.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "framework/controls/LicenseWindowController.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/QuitCatcher.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The program's windows service as far as start-up's licence step goes: the real licence
// agreement, recorded in the log around it.
class LicensedWindows : public RecordingWindows
{
public:
    explicit LicensedWindows(RecordingLog &log)
        : RecordingWindows(log)
        , m_log(&log)
    { }
    void showLicenseIfNeeded(std::function<void(bool)> answered) override
    {
        // Calls WindowsService by name to get the real window rather than what RecordingWindows
        // does. The callback holds the log pointer instead of this object, and it logs before
        // passing the answer on, so the entry comes ahead of the steps that the answer sets off.
        WindowsService::showLicenseIfNeeded([log = m_log, answered = std::move(answered)](bool accepted) {
            log->add(accepted ? QStringLiteral("license accepted") : QStringLiteral("license declined"));
            answered(accepted);
        });
    }

private:
    // Not owned: the log has to outlive this object and any answer still pending.
    RecordingLog *m_log;
};

class LicenseStep : public testing::Test
{
protected:
    // The alert presenter and the step observer are in place before the program is built. The
    // windows service is swapped before the delegate exists, so the delegate can't meet the one it
    // replaces.
    void SetUp() override
    {
        AlertPresenter::setShared(std::make_unique<RecordingAlertPresenter>(alerts));
        AppDelegate::setStepObserver([this](const QString &step) { log.add(QStringLiteral("step ") + step); });
        QuillaryDefaults::setValue(QuillaryDefaultsKey::openStartUpWindow, false);
        app = std::make_unique<App>(fixtureStore(), recordingServices(log));
        app->services().windows = std::make_unique<LicensedWindows>(log);
        delegate = std::make_unique<AppDelegate>(*app);
    }
    // The delegate goes first because it was made with a reference to the app. The observer
    // captures this fixture and has to be cleared before the fixture is destroyed.
    void TearDown() override
    {
        delegate.reset();
        app.reset();
        AppDelegate::setStepObserver(nullptr);
        AlertPresenter::setShared(nullptr);
    }

    // Start-up, answering the licence window with its button once it shows (modally).
    void launchAnswering(const QString &buttonName)
    {
        // Looks for the window every 5 milliseconds, as it isn't there yet when the timer starts.
        // Other modal windows are left alone.
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window || window->objectName() != QStringLiteral("licenseWindow"))
                return;
            // Stopped before the click, so a tick that comes while the click is being handled
            // can't press the button again.
            answer.stop();
            shownText = window->findChild<QTextBrowser *>()->toPlainText();
            QTest::mouseClick(window->findChild<QPushButton *>(buttonName), Qt::LeftButton);
        });
        answer.start();
        // Drops whatever building the app and the delegate logged.
        log.entries.clear();
        delegate->applicationDidFinishLaunching();
        // Start-up goes on once the window is answered.
        testing_support::waitUntil(
            [&] {
                return log.entries.contains(QStringLiteral("license accepted"))
                    || log.entries.contains(QStringLiteral("license declined"));
            },
            std::chrono::seconds(30));
    }
    QStringList stepsFromLicense() const
    {
        // indexOf gives -1 when the step was never logged; the empty list then fails the
        // comparison instead of passing off other entries as the step's.
        const qsizetype from = log.entries.indexOf(QStringLiteral("step license"));
        return from < 0 ? QStringList() : log.entries.mid(from);
    }
    static QVariant storedAnswer()
    {
        return platform::UserDefaults::standard().value(LicenseWindowController::didAcceptLicenseKey());
    }

    // Declared before app and delegate, which are destroyed in reverse order, so the log is still
    // there for them.
    RecordingLog log;
    QList<Alert> alerts;
    std::unique_ptr<App> app;
    std::unique_ptr<AppDelegate> delegate;
    QString shownText;
};

TEST_F(LicenseStep, AcceptingRecordsItAndStartUpGoesOn)
{
    // Has to exist before the launch so that a quit asked for during start-up is counted.
    QuitCatcher quit;
    launchAnswering(QStringLiteral("acceptButton"));
    EXPECT_EQ(stepsFromLicense(),
        QStringList({QStringLiteral("step license"), QStringLiteral("license accepted"), QStringLiteral("step firstWindow"),
            QStringLiteral("step searchWindow"), QStringLiteral("search:front"), QStringLiteral("highlight"),
            QStringLiteral("step whatsNew"), QStringLiteral("whatsNewIfNeeded")}));
    EXPECT_EQ(storedAnswer(), QVariant(true));
    // The program's own agreement was shown.
    EXPECT_TRUE(shownText.contains(QStringLiteral("License Agreement"))) << shownText.toStdString();
    EXPECT_EQ(quit.deliveredQuits(), 0);
}

TEST_F(LicenseStep, DecliningQuitsWithoutOpeningAWindow)
{
    QuitCatcher quit;
    launchAnswering(QStringLiteral("declineButton"));
    // The list runs to the end of the log, so any window opened after declining would show up as
    // an extra entry.
    EXPECT_EQ(stepsFromLicense(),
        QStringList({QStringLiteral("step license"), QStringLiteral("license declined"), QStringLiteral("step licenseDeclined")}));
    // Declining is stored as false, which differs from having no answer stored.
    EXPECT_EQ(storedAnswer(), QVariant(false));
    EXPECT_EQ(quit.deliveredQuits(), 1);
}

TEST_F(LicenseStep, AnAnswerThatComesAfterTheDelegateWentStartsNothing)
{
    // launchAnswering() doesn't fit here, as the delegate has to go between the window's showing
    // and the click.
    log.entries.clear();
    delegate->applicationDidFinishLaunching();
    QDialog *window = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return window && window->objectName() == QStringLiteral("licenseWindow");
    }));
    // The program ends with the agreement up; the answer comes while it does.
    delegate.reset();
    // Only what happens after the delegate's end counts. The window is still up and can be
    // clicked, since it doesn't go with the delegate.
    log.entries.clear();
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("license accepted")); }));
    // The single entry comes from LicensedWindows, which shows that the answer was delivered and
    // that no start-up step followed it.
    EXPECT_EQ(log.entries, QStringList {QStringLiteral("license accepted")});
}

TEST_F(LicenseStep, AnEarlierAcceptanceShowsNoWindow)
{
    platform::UserDefaults::standard().setValue(LicenseWindowController::didAcceptLicenseKey(), true);
    log.entries.clear();
    delegate->applicationDidFinishLaunching();
    // The answer is logged as accepted without a window, because the stored value is passed
    // straight on.
    EXPECT_EQ(stepsFromLicense().mid(0, 3),
        QStringList({QStringLiteral("step license"), QStringLiteral("license accepted"), QStringLiteral("step firstWindow")}));
    // Not even made: an accepted agreement costs start-up nothing.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), QStringLiteral("licenseWindow"));
}

TEST(WindowsService, TheProgramShipsItsLicenseAgreement)
{
    // Reads the shipped file itself, so a missing or wrong file fails here without any window.
    QFile license(WindowsService::licensePath());
    ASSERT_TRUE(license.open(QIODevice::ReadOnly));
    EXPECT_TRUE(license.readAll().contains("Quillary End-User License Agreement"));
}

} // namespace
