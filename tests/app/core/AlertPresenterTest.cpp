#include "app/core/AlertPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

} // namespace
