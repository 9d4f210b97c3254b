/*
 * Builds a question label above a right-aligned row of Cancel and Delete, and turns either click
 * into didFinish with the matching Result. Both buttons go through the public slots, so code that
 * calls remove or cancel directly ends the pane just as a click does. The pane deletes nothing
 * itself; acting on the Result is left to the receiver of didFinish.
 */
#include "framework/controls/DeletePopoverPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeletePopoverPane::DeletePopoverPane(QWidget *parent)
    : PopoverPane(parent)
    , m_question(new QLabel(this))
{
    m_question->setObjectName(QStringLiteral("questionLabel"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    // A word-wrapped label can be squeezed into a tall, narrow column; the minimum keeps the
    // question readable.
    m_question->setMinimumWidth(220);

    auto *deleteButton = new QPushButton(tr("Delete", "Button of the delete question"), this);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    auto *cancelButton = new QPushButton(tr("Cancel", "Button of the delete question"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Return answers the harmless choice: nothing is deleted by a key pressed in passing.
    cancelButton->setDefault(true);
    connect(deleteButton, &QPushButton::clicked, this, &DeletePopoverPane::remove);
    connect(cancelButton, &QPushButton::clicked, this, &DeletePopoverPane::cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(deleteButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_question);
    layout->addLayout(buttons);
    // Focus given to the pane lands on Cancel, so Space picks the harmless choice too.
    setFocusProxy(cancelButton);
}

QString DeletePopoverPane::question() const
{
    return m_question->text();
}

void DeletePopoverPane::setQuestion(const QString &question)
{
    m_question->setText(question);
}

void DeletePopoverPane::remove()
{
    Q_EMIT didFinish(Result::remove);
}

void DeletePopoverPane::cancel()
{
    Q_EMIT didFinish(Result::cancel);
}
