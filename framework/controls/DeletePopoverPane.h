#pragma once

#include "framework/controls/PopoverPane.h"

class QLabel;
class QPushButton;

// The content of the delete popover: a question and two buttons, Delete and Cancel, that end
// it with Result::remove or Result::cancel. The question is shown as plain text, since it
// usually quotes a name the user typed.
class DeletePopoverPane : public PopoverPane
{
    Q_OBJECT
    Q_PROPERTY(QString question READ question WRITE setQuestion)

public:
    enum class Result { remove, cancel };

    explicit DeletePopoverPane(QWidget *parent = nullptr);

    QString question() const;
    void setQuestion(const QString &question);

public Q_SLOTS:
    void remove();
    void cancel();

private:
    QLabel *m_question = nullptr;
};
