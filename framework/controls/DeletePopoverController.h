#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class PopoverController;

// A delete question in a popover beside a control: onDelete runs when the user chooses Delete,
// and nothing runs for Cancel, Escape or a press outside. The question is taken at every show,
// so a question changed between two shows is the one shown.
class DeletePopoverController : public QObject
{
    Q_OBJECT

public:
    explicit DeletePopoverController(const QString &question = {}, std::function<void()> onDelete = {},
        QObject *parent = nullptr);
    ~DeletePopoverController() override;

    QString question() const { return m_question; }
    void setQuestion(const QString &question) { m_question = question; }
    std::function<void()> onDelete;

    // Made on first use and kept.
    PopoverController *controller();

    void show(QWidget *anchor, Qt::Edge preferredEdge, const QRect &rect = {});

    // The scene of the delete popover.
    static const QString sceneGroup;
    static const QString sceneIdentifier;

private:
    QString m_question;
    PopoverController *m_controller = nullptr;
};
