/*
 * Checks two ways of asking before a deletion: a popover beside the table row and a modal alert.
 * `NamesTable` wires a view, a source and a controller to the popover confirmation, so a deletion
 * travels from the controller to the question and, once a button is clicked, back to the source.
 * Other tests call `run` directly and record what the callback receives. The alert is tested first
 * with a stand-alone function in place of the message box, then with the real box, whose answer
 * comes later through the event loop.
 */
#include "framework/controls/DeleteModalAlertConfirmation.h"
#include "framework/controls/DeletePopoverConfirmation.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"
#include "framework/controls/TableViewController.h"
#include "framework/foundation/table/TableViewDataSource.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/QtPrinters.h"
#include "tests/support/TableTestItem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using Source = TableViewDataSource<TableTestItem>;

// A table of names whose controller asks before deleting, in a popover beside the row.
struct NamesTable
{
    // Declared before the confirmation, whose initializer takes its address, and therefore also
    // destroyed after the controller and the confirmation.
    QListView view;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    TableViewController controller;
    std::shared_ptr<DeletePopoverConfirmation> confirmation = std::make_shared<DeletePopoverConfirmation>(&view);

    NamesTable()
    {
        source->setItems(makeTableTestItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        controller.setTableView(&view);
        controller.setDataSource(source);
        // Reads the present configuration, changes one field and sets it back, so the other
        // settings keep their values.
        TableViewController::Configuration configuration = controller.configuration();
        configuration.deleteConfirmation = confirmation;
        controller.setConfiguration(configuration);
        view.setGeometry(200, 150, 300, 200);
        view.show();
    }

    // Makes the row current and asks the controller to delete it. With the confirmation configured
    // this opens the popover, and the item stays until the answer.
    void askToDelete(int row)
    {
        view.setCurrentIndex(controller.model()->index(row, 0));
        controller.deleteSelectedItem();
    }

    // Needs a question to have been asked; the first test checks the result for null before using
    // it.
    PopoverController *popover() const { return confirmation->controller(); }
    QString question() const
    {
        // Finds the label by its object name and does not check the result, so renaming it in the
        // pane would break this helper.
        return popover()->pane()->findChild<QLabel *>(QStringLiteral("questionLabel"))->text();
    }
    void click(const char *name) const
    {
        QTest::mouseClick(popover()->pane()->findChild<QPushButton *>(QString::fromUtf8(name)), Qt::LeftButton);
    }
    QStringList titles() const { return tableTestTitles(source->items()); }
};

} // namespace

// The question is always about row 1, Beta, and the source changes before the answer. Deletion has
// to follow the item and not the row number kept from the time of asking.
TEST(DeletePopoverConfirmation, DeletesTheItemAskedAboutWhateverRowItHoldsWhenTheAnswerComes)
{
    struct Case
    {
        const char *name;
        // Runs while the popover is open, between the question and the click on `answer`.
        std::function<void(Source &)> changeWhileAsking;
        const char *answer;
        QStringList expected;
    };
    // With Alpha removed, Beta moves to row 0 and Gamma to row 1, so deleting by the old row would
    // take Gamma. With Beta itself removed, row 1 is Gamma again, and Delete must then remove
    // nothing.
    const QList<Case> cases {
        {"unchanged, Delete", [](Source &) {}, "deleteButton", {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"a row inserted above, Delete",
            [](Source &source) { source.insert(std::make_shared<TableTestItem>(QStringLiteral("New")), 0, false); },
            "deleteButton", {QStringLiteral("New"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"the row above removed, Delete", [](Source &source) { source.deleteItem(0); }, "deleteButton",
            {QStringLiteral("Gamma")}},
        {"the asked item removed meanwhile, Delete", [](Source &source) { source.deleteItem(1); }, "deleteButton",
            {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"a row inserted above, Cancel",
            [](Source &source) { source.insert(std::make_shared<TableTestItem>(QStringLiteral("New")), 0, false); },
            "cancelButton",
            {QStringLiteral("New"), QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
    };
    for (const Case &c : cases) {
        NamesTable table;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view)) << c.name;
        table.askToDelete(1);
        ASSERT_TRUE(table.popover() && table.popover()->isShown()) << c.name;
        EXPECT_EQ(table.question(), QStringLiteral("Delete \u201cBeta\u201d?")) << c.name;
        c.changeWhileAsking(*table.source);
        table.click(c.answer);
        EXPECT_FALSE(table.popover()->isShown()) << c.name;
        EXPECT_EQ(table.titles(), c.expected) << c.name;
    }
}

TEST(DeletePopoverConfirmation, StandsBelowTheCurrentRowOfAnItemView)
{
    NamesTable table;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
    table.askToDelete(2);
    ASSERT_TRUE(table.popover()->isShown());
    const QRect row = table.view.visualRect(table.controller.model()->index(2, 0));
    const QPoint rowBottomLeft = table.view.viewport()->mapToGlobal(row.bottomLeft());
    // `QRect::bottomLeft()` is still the row's last pixel line, hence the 1 to get to the first
    // line under it before the gap is added.
    EXPECT_EQ(table.popover()->popover()->geometry().top(), rowBottomLeft.y() + 1 + Popover::gap);
}

// Each accepted question gets one answer, even if it is dismissed or replaced. The answers are
// stored with the question's name to show which question was answered.
TEST(DeletePopoverConfirmation, AnswersNoForEscapeAndForANewQuestionAndNothingWithoutAQuestion)
{
    NamesTable table;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.view));
    QList<std::pair<QString, bool>> answers;
    const auto ask = [&](const QString &name) {
        // `name` is captured by value because the callback runs after `ask` has returned;
        // `answers` outlives the callbacks and is taken by reference.
        table.confirmation->run({std::make_shared<TableTestItem>(name)},
            [&answers, name](bool confirmed) { answers.append({name, confirmed}); });
    };

    ask(QStringLiteral("first"));
    QTest::keyClick(table.popover()->popover(), Qt::Key_Escape);
    EXPECT_EQ(answers, (QList<std::pair<QString, bool>> {{QStringLiteral("first"), false}}));

    answers.clear();
    ask(QStringLiteral("second"));
    ask(QStringLiteral("third"));
    // The second question was answered no while the third was being asked; the third has no entry
    // yet, as it is still open.
    EXPECT_EQ(answers, (QList<std::pair<QString, bool>> {{QStringLiteral("second"), false}}));
    EXPECT_TRUE(table.popover()->isShown());
    EXPECT_EQ(table.question(), QStringLiteral("Delete \u201cthird\u201d?"));
    table.click("deleteButton");
    EXPECT_EQ(answers.last(), (std::pair<QString, bool> {QStringLiteral("third"), true}));

    answers.clear();
    // An empty item list is the case without a question: the callback must not run, not even with
    // false.
    table.confirmation->run({}, [&](bool confirmed) { answers.append({QStringLiteral("none"), confirmed}); });
    EXPECT_FALSE(table.popover()->isShown());
    EXPECT_TRUE(answers.isEmpty()) << "no question, no answer";
}

TEST(DeleteModalAlertConfirmation, AsksWithTheBuiltMessageAndAnswersOnlyWhenThereIsOne)
{
    // Serves as a record of the alert and as a flag that one was presented at all.
    std::optional<DeleteModalAlertConfirmation::Alert> shown;
    bool reply = true;
    // The first function builds the message and returns no value unless there is exactly one item;
    // the second stands in for the message box and answers at once with `reply`.
    DeleteModalAlertConfirmation confirmation(
        [](const DeleteModalAlertConfirmation::Items &items) -> std::optional<QString> {
            if (items.size() != 1)
                return std::nullopt;
            return QStringLiteral("Delete %1?").arg(items.first()->tableViewData(0, Qt::DisplayRole).toString());
        },
        [&](const DeleteModalAlertConfirmation::Alert &alert, std::function<void(bool)> answer) {
            shown = alert;
            answer(reply);
        });
    QList<bool> answers;
    for (const bool given : {true, false}) {
        reply = given;
        confirmation.run({std::make_shared<TableTestItem>(QStringLiteral("Mail"))},
            [&](bool confirmed) { answers.append(confirmed); });
    }
    EXPECT_EQ(answers, (QList<bool> {true, false}));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, QStringLiteral("Delete Mail?"));
    EXPECT_EQ(shown->informativeText, QStringLiteral("This operation cannot be undone."));
    EXPECT_EQ(shown->deleteButton, QStringLiteral("Delete"));
    EXPECT_EQ(shown->keepButton, QStringLiteral("Don't delete"));

    // Cleared so that the alert from the loop above cannot pass for a new one.
    shown.reset();
    confirmation.run({std::make_shared<TableTestItem>(QStringLiteral("a")), std::make_shared<TableTestItem>(QStringLiteral("b"))},
        [&](bool confirmed) { answers.append(confirmed); });
    EXPECT_FALSE(shown) << "nothing is asked";
    // The two answers are those of the loop; a third would mean that the callback ran without a
    // question.
    EXPECT_EQ(answers.size(), 2) << "nothing is answered";
}

TEST(DeleteModalAlertConfirmation, TheMessageBoxAnswersYesOnlyForDelete)
{
    struct Case
    {
        const char *name;
        std::function<void(QMessageBox &)> act;
        bool expected;
    };
    const auto clickButton = [](const QString &text) {
        // Holds its own copy of the text, since it runs long after `clickButton` has returned.
        return [text](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons()) {
                if (button->text() == text)
                    button->click();
            }
        };
    };
    const QList<Case> cases {
        {"Delete", clickButton(QStringLiteral("Delete")), true},
        {"Don't delete", clickButton(QStringLiteral("Don't delete")), false},
        {"Escape", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Return on the default button", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
        {"closed", [](QMessageBox &box) { box.close(); }, false},
    };
    for (const Case &c : cases) {
        QString message;
        // Queued before the box is opened, but run by the event loop inside `waitUntil`, when the
        // box is already the active modal widget. The references stay valid because the wait ends
        // within the same pass of the loop.
        QTimer::singleShot(0, qApp, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << c.name;
            message = box->text();
            // Plain text keeps the tags in the message as literal characters, so an item's name
            // cannot format the box.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            c.act(*box);
        });
        // Empty means not answered yet, which a plain bool could not tell from a no.
        std::optional<bool> answer;
        DeleteModalAlertConfirmation::askWithMessageBox(
            {QStringLiteral("Delete <i>x</i>?"), QStringLiteral("This operation cannot be undone."),
                QStringLiteral("Delete"), QStringLiteral("Don't delete")},
            [&answer](bool confirmed) { answer = confirmed; });
        // Shown and returned: the answer comes from the event loop.
        EXPECT_FALSE(answer) << c.name;
        ASSERT_TRUE(testing_support::waitUntil([&] { return answer.has_value(); })) << c.name;
        EXPECT_EQ(answer, std::optional<bool>(c.expected)) << c.name;
        EXPECT_EQ(message, QStringLiteral("Delete <i>x</i>?")) << c.name;
    }
}
