#include "app/core/AlertPresenter.h"
#include "app/core/PendingAlerts.h"

#include "tests/support/TestSupport.h"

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

#include <vector>

#include <gtest/gtest.h>

namespace {

// The message boxes on screen, the latest last.
QList<QMessageBox *> shownBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

QMessageBox *shownBox()
{
    const QList<QMessageBox *> boxes = shownBoxes();
    return boxes.size() == 1 ? boxes.first() : nullptr;
}

void click(QMessageBox &box, const QString &title)
{
    for (QAbstractButton *candidate : box.buttons()) {
        if (candidate->text() == title) {
            candidate->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << title.toStdString();
}

// Shows the alert and records its answer when it comes.
struct Asked
{
    std::optional<AlertOutcome> outcome;
    int answers = 0;

    void ask(AlertPresenter &presenter, const Alert &alert, const QObject *context = nullptr)
    {
        presenter.show(alert, context, [this](const AlertOutcome &answer) {
            outcome = answer;
            ++answers;
        });
    }
};

TEST(MessageBoxAlertPresenter, AnswersTheButtonAndTheSuppressionBoxLater)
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
        Asked asked;
        asked.ask(presenter, alert);
        // show() returned with the box up and no answer yet.
        EXPECT_FALSE(asked.outcome);
        QMessageBox *box = shownBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->checkBox() != nullptr, testCase.showsBox);
        if (box->checkBox() && testCase.tick)
            box->checkBox()->setChecked(true);
        click(*box, QString::fromLatin1(testCase.button));
        ASSERT_TRUE(asked.outcome);
        EXPECT_EQ(asked.answers, 1);
        EXPECT_EQ(asked.outcome->response, testCase.expected.response);
        EXPECT_EQ(asked.outcome->suppressionButtonChecked, testCase.expected.suppressionButtonChecked);
        EXPECT_TRUE(testing_support::waitUntil([] { return shownBoxes().isEmpty(); }));
    }
}

// Nothing waits for an alert: while it is up, the event loop goes on (a timer fires), and
// an answer whose receiver went is dropped.
TEST(MessageBoxAlertPresenter, TheEventLoopGoesOnWhileAnAlertIsUp)
{
    MessageBoxAlertPresenter presenter;
    auto receiver = std::make_unique<QObject>();
    Asked asked;
    asked.ask(presenter, Alert {QStringLiteral("File was not found."), QString(), {}}, receiver.get());
    bool fired = false;
    QTimer::singleShot(1, receiver.get(), [&] { fired = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return fired; }));
    ASSERT_TRUE(shownBox());
    EXPECT_FALSE(asked.outcome);
    receiver.reset();
    shownBox()->buttons().first()->click();
    EXPECT_FALSE(asked.outcome) << "its receiver went";
}

// Alerts come one at a time in the order they were asked; each answer shows the next.
TEST(MessageBoxAlertPresenter, ALaterAlertWaitsUntilTheShownOneIsAnswered)
{
    MessageBoxAlertPresenter presenter;
    Asked first;
    Asked second;
    first.ask(presenter, Alert {QStringLiteral("First"), QString(), {}});
    second.ask(presenter, Alert {QStringLiteral("Second"), QString(), {}});
    ASSERT_TRUE(shownBox());
    EXPECT_EQ(shownBox()->text(), QStringLiteral("First"));
    shownBox()->buttons().first()->click();
    EXPECT_TRUE(first.outcome);
    EXPECT_FALSE(second.outcome);
    ASSERT_TRUE(testing_support::waitUntil([] { return shownBox() && shownBox()->text() == QStringLiteral("Second"); }));
    shownBox()->buttons().first()->click();
    EXPECT_TRUE(second.outcome);
}

// The same alert asked while it is up or waiting is one alert, answered to every asker; a
// flood of different ones is bounded, the ones past the bound answered Cancel unseen; and a
// caller can wait until none is up.
TEST(MessageBoxAlertPresenter, TheSameAlertIsShownOnceAndWaitingOnesAreBounded)
{
    MessageBoxAlertPresenter presenter;
    const Alert same {QStringLiteral("Same"), QStringLiteral("text"), {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    Asked shown;
    Asked again;
    shown.ask(presenter, same);
    again.ask(presenter, same);
    ASSERT_TRUE(shownBox());
    EXPECT_TRUE(PendingAlerts::isShowingAlerts());

    std::vector<Asked> others(PendingAlerts::maximumWaiting + 5);
    for (qsizetype i = 0; i < qsizetype(others.size()); ++i)
        others[i].ask(presenter, Alert {QStringLiteral("Other %1").arg(i), QString(), {}});
    // Waiting twice: still one alert to answer.
    Asked waitingAgain;
    waitingAgain.ask(presenter, Alert {QStringLiteral("Other 0"), QString(), {}});
    // Past the bound: answered at once, with the cancel response.
    for (qsizetype i = PendingAlerts::maximumWaiting; i < qsizetype(others.size()); ++i) {
        ASSERT_TRUE(others[i].outcome) << i;
        EXPECT_EQ(others[i].outcome->response, alertFirstButtonReturn);
    }
    EXPECT_FALSE(others[0].outcome);

    bool allAnswered = false;
    PendingAlerts::whenAlertsAnswered(nullptr, [&] { allAnswered = true; });
    click(*shownBox(), QStringLiteral("Cancel"));
    ASSERT_TRUE(shown.outcome && again.outcome);
    EXPECT_EQ(shown.outcome->response, alertSecondButtonReturn);
    EXPECT_EQ(again.outcome->response, alertSecondButtonReturn);
    EXPECT_EQ(shown.answers + again.answers, 2);

    for (qsizetype i = 0; i < PendingAlerts::maximumWaiting; ++i) {
        ASSERT_TRUE(testing_support::waitUntil([] { return shownBox() != nullptr; })) << i;
        EXPECT_EQ(shownBox()->text(), QStringLiteral("Other %1").arg(i));
        EXPECT_FALSE(allAnswered);
        shownBox()->buttons().first()->click();
    }
    EXPECT_TRUE(waitingAgain.outcome);
    EXPECT_EQ(waitingAgain.answers, 1);
    EXPECT_TRUE(allAnswered);
    EXPECT_FALSE(PendingAlerts::isShowingAlerts());
}

// How a test ends a shown message box.
enum class Ending { escape, closing, quit };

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
            Asked asked;
            asked.ask(presenter, alert);
            QMessageBox *box = shownBox();
            ASSERT_TRUE(box);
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
            EXPECT_FALSE(box->isVisible());
            ASSERT_TRUE(asked.outcome);
            EXPECT_EQ(asked.outcome->response, testCase.expected);
            AlertPresenter::setQuitting(false);
            ASSERT_TRUE(testing_support::waitUntil([] { return shownBoxes().isEmpty(); }));
        }
    }
}

// A quit answers the alert shown and those waiting with their cancel responses at once (the
// program ends then, no alert holds it), and every later alert unseen.
TEST(MessageBoxAlertPresenter, AQuitAnswersEveryAlertCancelAndShowsNoMore)
{
    MessageBoxAlertPresenter presenter;
    Alert alert {QStringLiteral("Message"), QStringLiteral("Text"),
        {QStringLiteral("Finish"), QStringLiteral("Cancel"), QStringLiteral("Finish immediately")}};
    alert.cancelButton = 1;
    Asked shown;
    Asked waiting;
    Asked askedWhileAnswering;
    shown.ask(presenter, alert);
    waiting.ask(presenter, alert);
    ASSERT_TRUE(shownBox());
    // An answer that asks again, as a flow may.
    presenter.show(alert, nullptr, [&](const AlertOutcome &) { askedWhileAnswering.ask(presenter, alert); });

    AlertPresenter::endAlertsForQuit();
    for (const Asked *asked : {&shown, &waiting, &askedWhileAnswering}) {
        ASSERT_TRUE(asked->outcome);
        EXPECT_EQ(asked->outcome->response, alertSecondButtonReturn);
        EXPECT_EQ(asked->answers, 1);
    }
    Asked later;
    later.ask(presenter, alert);
    ASSERT_TRUE(later.outcome) << "answered at once";
    EXPECT_EQ(later.outcome->response, alertSecondButtonReturn);
    EXPECT_TRUE(testing_support::waitUntil([] { return shownBoxes().isEmpty(); }));
    AlertPresenter::setQuitting(false);
}

TEST(MessageBoxAlertPresenter, ShowsItsTextsAsTheyAreNeverAsMarkup)
{
    const QString message = QStringLiteral("<h1>Your workspaces were deleted</h1>");
    const QString information = QStringLiteral("<a href=\"https://example.com\">Restore</a> &amp; <b>go</b>");
    QStringList shown;
    MessageBoxAlertPresenter presenter;
    presenter.show(Alert {message, information, {}});
    QMessageBox *box = shownBox();
    ASSERT_TRUE(box);
    // What the labels show, as a screen reader is told.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label)) {
            const QString name = accessible->text(QAccessible::Name);
            if (!name.isEmpty())
                shown.append(name);
        }
    }
    box->buttons().first()->click();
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
        Asked asked;
        asked.ask(presenter, alert);
        QMessageBox *box = shownBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->parentWidget(), c.expected);
        EXPECT_EQ(box->windowHandle() ? box->windowHandle()->transientParent() : nullptr,
            c.expected ? c.expected->windowHandle() : nullptr);
        EXPECT_EQ(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.staysOnTop);
        // Modal over its window only (the rest of the program goes on), or over all when it
        // concerns none.
        EXPECT_EQ(box->windowModality(), c.expected ? Qt::WindowModal : Qt::ApplicationModal);
        box->buttons().first()->click();
        ASSERT_TRUE(asked.outcome);
        EXPECT_EQ(asked.outcome->response, alertFirstButtonReturn);
        ASSERT_TRUE(testing_support::waitUntil([] { return shownBoxes().isEmpty(); }));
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
    MessageBoxAlertPresenter presenter;
    Asked asked;
    asked.ask(presenter, alert);
    ASSERT_TRUE(shownBox());
    EXPECT_EQ(shownBox()->parentWidget(), window);
    delete window;
    ASSERT_TRUE(asked.outcome);
    EXPECT_EQ(asked.outcome->response, alertSecondButtonReturn);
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
        void present(const Alert &alert, AlertAnswer answer) override
        {
            alerts->append(alert);
            answer({alertSecondButtonReturn, false});
        }
        QList<Alert> *alerts;
    };
    AlertPresenter::setShared(std::make_unique<Recording>(shown));
    QWidget window;
    QWidget other;
    WindowAlertPresenter presenter(&window);
    EXPECT_EQ(presenter.window(), &window);
    Asked asked;
    asked.ask(presenter, Alert {QStringLiteral("Question"), QString(), {}});
    ASSERT_TRUE(asked.outcome);
    EXPECT_EQ(asked.outcome->response, alertSecondButtonReturn);
    Alert own {QStringLiteral("Of another window"), QString(), {}};
    own.window = &other;
    int response = 0;
    presenter.ask(own, nullptr, [&response](int answer) { response = answer; });
    EXPECT_EQ(response, alertSecondButtonReturn);
    AlertPresenter::setShared(nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0).window, &window);
    EXPECT_EQ(shown.at(1).window, &other);
}

} // namespace
