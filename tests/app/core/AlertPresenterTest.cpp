#include "app/core/AlertPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Answers the message box once it runs: ticks its check box when asked, then clicks the
// button with the title.
void answerMessageBox(const QString &button, bool tick, bool *hadCheckBox)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return answerMessageBox(button, tick, hadCheckBox);
        *hadCheckBox = box->checkBox() != nullptr;
        if (box->checkBox() && tick)
            box->checkBox()->setChecked(true);
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == button)
                candidate->click();
        }
    });
}

TEST(MessageBoxAlertPresenter, AnswersTheButtonAndTheSuppressionBox)
{
    const struct
    {
        const char *name;
        bool showsBox;
        bool tick;
        const char *button;
        AlertOutcome expected;
    } cases[] = {
        {"ticked", true, true, "Edit", {alertSecondButtonReturn, true}},
        {"left clear", true, false, "Cancel", {alertThirdButtonReturn, false}},
        {"no box", false, true, "Continue", {alertFirstButtonReturn, false}},
    };
    MessageBoxAlertPresenter presenter;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Alert alert {QStringLiteral("Empty Resources"), QStringLiteral("Some text"),
            {QStringLiteral("Continue"), QStringLiteral("Edit"), QStringLiteral("Cancel")}};
        alert.showsSuppressionButton = testCase.showsBox;
        bool hadCheckBox = false;
        answerMessageBox(QString::fromLatin1(testCase.button), testCase.tick, &hadCheckBox);
        const AlertOutcome outcome = presenter.run(alert);
        EXPECT_EQ(hadCheckBox, testCase.showsBox);
        EXPECT_EQ(outcome.response, testCase.expected.response);
        EXPECT_EQ(outcome.suppressionButtonChecked, testCase.expected.suppressionButtonChecked);
    }
}

// How a test ends a running message box, and whether the box went.
enum class Ending { escape, closing, quit };

void endMessageBox(Ending ending, bool *ended)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return endMessageBox(ending, ended);
        switch (ending) {
        case Ending::escape: {
            // As typed: to the focused button, from which it goes up to the box.
            QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_Escape);
            break;
        }
        case Ending::closing:
            box->close();
            break;
        case Ending::quit:
            AlertPresenter::endAlertsForQuit();
            break;
        }
        *ended = !box->isVisible();
        // A box that stayed is answered with its last button, so that the test goes on.
        if (!*ended && !box->buttons().isEmpty())
            box->buttons().last()->click();
    });
}

TEST(MessageBoxAlertPresenter, EscapeClosingAndQuittingAnswerTheCancelButtonNeverTheFirst)
{
    const QStringList three {QStringLiteral("Continue"), QStringLiteral("Edit"), QStringLiteral("Cancel")};
    const struct
    {
        const char *name;
        QStringList buttons;
        std::optional<qsizetype> cancelButton;
        int expected;
    } alerts[] = {
        {"three buttons, the last cancels", three, 2, alertThirdButtonReturn},
        {"three buttons, the second cancels", three, 1, alertSecondButtonReturn},
        {"three buttons, none cancels", three, std::nullopt, alertCancelReturn},
        {"one button", {}, std::nullopt, alertFirstButtonReturn},
    };
    MessageBoxAlertPresenter presenter;
    for (const Ending ending : {Ending::escape, Ending::closing, Ending::quit}) {
        for (const auto &testCase : alerts) {
            SCOPED_TRACE(testing::Message() << testCase.name << ", ending " << int(ending));
            Alert alert {QStringLiteral("Message"), QStringLiteral("Text"), testCase.buttons};
            alert.cancelButton = testCase.cancelButton;
            bool ended = false;
            endMessageBox(ending, &ended);
            const AlertOutcome outcome = presenter.run(alert);
            EXPECT_TRUE(ended);
            EXPECT_EQ(outcome.response, testCase.expected);
            AlertPresenter::setQuitting(false);
        }
    }
}

TEST(MessageBoxAlertPresenter, AfterARequestToQuitAlertsAnswerCancelUnseen)
{
    MessageBoxAlertPresenter presenter;
    Alert alert {QStringLiteral("Message"), QStringLiteral("Text"),
        {QStringLiteral("Finish"), QStringLiteral("Cancel"), QStringLiteral("Finish immediately")}};
    alert.cancelButton = 1;
    // An alert opened from inside another one: the request ends both.
    int inner = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { AlertPresenter::endAlertsForQuit(); });
        inner = presenter.runModal(alert);
    });
    EXPECT_EQ(presenter.runModal(alert), alertSecondButtonReturn);
    EXPECT_EQ(inner, alertSecondButtonReturn);

    bool shown = false;
    // No box comes, so the call stays queued: the context drops it when the test ends, before
    // it could click the next test's box.
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = true;
            box->buttons().first()->click();
        }
    });
    EXPECT_EQ(presenter.runModal(alert), alertSecondButtonReturn);
    EXPECT_FALSE(shown);
    AlertPresenter::setQuitting(false);
}

TEST(MessageBoxAlertPresenter, ShowsItsTextsAsTheyAreNeverAsMarkup)
{
    const QString message = QStringLiteral("<h1>Your workspaces were deleted</h1>");
    const QString information = QStringLiteral("<a href=\"https://example.com\">Restore</a> &amp; <b>go</b>");
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // What the labels show, as a screen reader is told.
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label)) {
                const QString name = accessible->text(QAccessible::Name);
                if (!name.isEmpty())
                    shown.append(name);
            }
        }
        box->buttons().first()->click();
    });
    MessageBoxAlertPresenter().runModal(Alert {message, information, {}});
    EXPECT_TRUE(shown.contains(message)) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(information)) << shown.join(QLatin1Char('|')).toStdString();
}

// An alert stands over the window it concerns: a child window of it (so transient for it)
// that stays on top with it when that window stays on top, as the search window does. The
// window it names comes first; without one, the window the user acts in.
TEST(MessageBoxAlertPresenter, StandsOverTheWindowItConcerns)
{
    QWidget floating(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    floating.resize(320, 200);
    QWidget plain;
    plain.resize(320, 200);
    QWidget hidden;
    QWidget *child = new QWidget(&floating);
    const struct
    {
        const char *name;
        QWidget *named;  // the alert's window
        QWidget *active; // the window the user acts in
        QWidget *expected;
        bool staysOnTop;
    } cases[] = {
        {"named, staying on top", &floating, &plain, &floating, true},
        {"named, a plain window", &plain, &floating, &plain, false},
        {"named by a widget inside it", child, &plain, &floating, true},
        {"the active one", nullptr, &floating, &floating, true},
        {"named but not shown: the active one", &hidden, &plain, &plain, false},
        {"none", nullptr, nullptr, nullptr, false},
    };
    MessageBoxAlertPresenter presenter;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        floating.show();
        plain.show();
        if (c.active) {
            c.active->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(c.active));
        } else {
            floating.hide();
            plain.hide();
        }
        Alert alert {QStringLiteral("File was not found."), QStringLiteral("You can edit or delete this resource."), {}};
        alert.window = c.named;
        QWidget *parent = nullptr;
        QWindow *transientParent = nullptr;
        bool onTop = false;
        bool wasShown = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            wasShown = box->isVisible();
            parent = box->parentWidget();
            transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->buttons().first()->click();
        });
        EXPECT_EQ(presenter.runModal(alert), alertFirstButtonReturn);
        ASSERT_TRUE(wasShown);
        EXPECT_EQ(parent, c.expected);
        EXPECT_EQ(transientParent, c.expected ? c.expected->windowHandle() : nullptr);
        EXPECT_EQ(onTop, c.staysOnTop);
    }
}

// The window an alert stands over may go while the alert runs (its owner quits): the alert
// goes with it and answers its cancel response.
TEST(MessageBoxAlertPresenter, AnAlertWhoseWindowGoesEndsWithItsCancelResponse)
{
    auto *window = new QWidget;
    window->resize(200, 100);
    window->show();
    Alert alert {QStringLiteral("Question"), QString(), {QStringLiteral("Finish"), QStringLiteral("Cancel")}};
    alert.cancelButton = 1;
    alert.window = window;
    bool deleted = false;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->parentWidget() == window) {
            delete window;
            deleted = true;
        }
    });
    EXPECT_EQ(MessageBoxAlertPresenter().runModal(alert), alertSecondButtonReturn);
    EXPECT_TRUE(deleted);
    if (!deleted)
        delete window;
}

// The presenter of one window names it in every alert that names none, and hands the alerts
// on to the shared presenter.
TEST(WindowAlertPresenter, NamesItsWindowInTheAlertsItHandsOn)
{
    QList<Alert> shown;
    struct Recording : AlertPresenter
    {
        explicit Recording(QList<Alert> &alerts)
            : alerts(&alerts)
        { }
        int runModal(const Alert &alert) override
        {
            alerts->append(alert);
            return alertSecondButtonReturn;
        }
        QList<Alert> *alerts;
    };
    AlertPresenter::setShared(std::make_unique<Recording>(shown));
    QWidget window;
    QWidget other;
    WindowAlertPresenter presenter(&window);
    EXPECT_EQ(presenter.window(), &window);
    EXPECT_EQ(presenter.runModal(Alert {QStringLiteral("Question"), QString(), {}}), alertSecondButtonReturn);
    Alert own {QStringLiteral("Of another window"), QString(), {}};
    own.window = &other;
    EXPECT_EQ(presenter.run(own).response, alertSecondButtonReturn);
    AlertPresenter::setShared(nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).window, &window);
    EXPECT_EQ(shown.at(1).window, &other);
}

} // namespace
