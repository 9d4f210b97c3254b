#include "framework/controls/ConfirmedDeletion.h"
#include "framework/controls/DeleteModalAlertConfirmation.h"
#include "framework/controls/DeletePopoverConfirmation.h"
#include "framework/controls/DeletePopoverViewController.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

std::optional<QString> askAboutNames(const QVariantList &items)
{
    if (items.isEmpty())
        return std::nullopt;
    return QStringLiteral("Delete \u201c%1\u201d?").arg(items.first().toString());
}

// A list of names in a view, and the popover confirmation anchored to the view.
struct NamesList
{
    QStringListModel model {{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}};
    QListView view;
    DeletePopoverConfirmation confirmation {&view, askAboutNames};

    NamesList()
    {
        view.setModel(&model);
        view.setGeometry(200, 150, 300, 200);
        view.show();
    }

    // Asks about the row, the way a table asks before deleting the current item.
    void askToDelete(int row)
    {
        const QModelIndex index = model.index(row);
        view.setCurrentIndex(index);
        askToRemoveRow(&confirmation, index, {index.data()}, [this](int current) { model.removeRows(current, 1); });
    }

    PopoverController *popover() const { return confirmation.controller(); }
    QString question() const
    {
        return popover()->viewController()->findChild<QLabel *>(QStringLiteral("questionLabel"))->text();
    }
    void click(const char *name) const
    {
        QTest::mouseClick(popover()->viewController()->findChild<QPushButton *>(QString::fromUtf8(name)), Qt::LeftButton);
    }
};

} // namespace

TEST(DeletePopoverConfirmation, DeletesTheItemAskedAboutWhateverRowItHoldsWhenTheAnswerComes)
{
    struct Case
    {
        const char *name;
        std::function<void(QStringListModel &)> changeWhileAsking;
        const char *answer;
        QStringList expected;
    };
    const QList<Case> cases {
        {"unchanged, Delete", [](QStringListModel &) {}, "deleteButton",
            {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"a row inserted above, Delete",
            [](QStringListModel &model) {
                model.insertRows(0, 1);
                model.setData(model.index(0), QStringLiteral("New"));
            },
            "deleteButton", {QStringLiteral("New"), QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"the row above removed, Delete", [](QStringListModel &model) { model.removeRows(0, 1); }, "deleteButton",
            {QStringLiteral("Gamma")}},
        {"the asked item removed meanwhile, Delete", [](QStringListModel &model) { model.removeRows(1, 1); },
            "deleteButton", {QStringLiteral("Alpha"), QStringLiteral("Gamma")}},
        {"a row inserted above, Cancel",
            [](QStringListModel &model) {
                model.insertRows(0, 1);
                model.setData(model.index(0), QStringLiteral("New"));
            },
            "cancelButton",
            {QStringLiteral("New"), QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}},
    };
    for (const Case &c : cases) {
        NamesList list;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list.view)) << c.name;
        list.askToDelete(1);
        ASSERT_TRUE(list.popover() && list.popover()->isShown()) << c.name;
        EXPECT_EQ(list.question(), QStringLiteral("Delete \u201cBeta\u201d?")) << c.name;
        c.changeWhileAsking(list.model);
        list.click(c.answer);
        EXPECT_FALSE(list.popover()->isShown()) << c.name;
        EXPECT_EQ(list.model.stringList(), c.expected) << c.name;
    }
}

TEST(DeletePopoverConfirmation, StandsBelowTheCurrentRowOfAnItemView)
{
    NamesList list;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list.view));
    list.askToDelete(2);
    ASSERT_TRUE(list.popover()->isShown());
    const QRect row = list.view.visualRect(list.model.index(2));
    const QPoint rowBottomLeft = list.view.viewport()->mapToGlobal(row.bottomLeft());
    EXPECT_EQ(list.popover()->popover()->geometry().top(), rowBottomLeft.y() + 1 + Popover::gap);
}

TEST(DeletePopoverConfirmation, AnswersNoForEscapeAndForANewQuestionAndNothingWithoutAQuestion)
{
    NamesList list;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list.view));
    QList<std::pair<QString, bool>> answers;
    const auto ask = [&](const QString &name) {
        list.confirmation.run({name}, [&answers, name](bool confirmed) { answers.append({name, confirmed}); });
    };

    ask(QStringLiteral("first"));
    QTest::keyClick(list.popover()->popover(), Qt::Key_Escape);
    EXPECT_EQ(answers, (QList<std::pair<QString, bool>> {{QStringLiteral("first"), false}}));

    answers.clear();
    ask(QStringLiteral("second"));
    ask(QStringLiteral("third"));
    EXPECT_EQ(answers, (QList<std::pair<QString, bool>> {{QStringLiteral("second"), false}}));
    EXPECT_TRUE(list.popover()->isShown());
    EXPECT_EQ(list.question(), QStringLiteral("Delete \u201cthird\u201d?"));
    list.click("deleteButton");
    EXPECT_EQ(answers.last(), (std::pair<QString, bool> {QStringLiteral("third"), true}));

    answers.clear();
    list.confirmation.run({}, [&](bool confirmed) { answers.append({QStringLiteral("none"), confirmed}); });
    EXPECT_FALSE(list.popover()->isShown());
    EXPECT_TRUE(answers.isEmpty()) << "no question, no answer";
}

TEST(DeleteModalAlertConfirmation, AsksWithTheBuiltMessageAndAnswersOnlyWhenThereIsOne)
{
    std::optional<DeleteModalAlertConfirmation::Alert> shown;
    bool reply = true;
    DeleteModalAlertConfirmation confirmation(
        [](const QVariantList &items) -> std::optional<QString> {
            if (items.size() != 1)
                return std::nullopt;
            return QStringLiteral("Delete %1?").arg(items.first().toString());
        },
        [&](const DeleteModalAlertConfirmation::Alert &alert) {
            shown = alert;
            return reply;
        });
    QList<bool> answers;
    for (const bool given : {true, false}) {
        reply = given;
        confirmation.run({QStringLiteral("Mail")}, [&](bool confirmed) { answers.append(confirmed); });
    }
    EXPECT_EQ(answers, (QList<bool> {true, false}));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, QStringLiteral("Delete Mail?"));
    EXPECT_EQ(shown->informativeText, QStringLiteral("This operation cannot be undone."));
    EXPECT_EQ(shown->deleteButton, QStringLiteral("Delete"));
    EXPECT_EQ(shown->keepButton, QStringLiteral("Don't delete"));

    shown.reset();
    confirmation.run({QStringLiteral("a"), QStringLiteral("b")}, [&](bool confirmed) { answers.append(confirmed); });
    EXPECT_FALSE(shown) << "nothing is asked";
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
        QTimer::singleShot(0, qApp, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << c.name;
            message = box->text();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            c.act(*box);
        });
        const bool answer = DeleteModalAlertConfirmation::askWithMessageBox(
            {QStringLiteral("Delete <i>x</i>?"), QStringLiteral("This operation cannot be undone."),
                QStringLiteral("Delete"), QStringLiteral("Don't delete")});
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_EQ(message, QStringLiteral("Delete <i>x</i>?")) << c.name;
    }
}
