#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class PopoverController;
class QWidget;

enum class PopoverAlertResponse { remove, cancel };

// The editor lists' light delete question: a message with Delete and Cancel in a popover
// beside a row, without blocking. Made for one question; the caller keeps it while it may be
// shown and replaces it with the next one (which closes it unanswered).
//
// The completion is called once: `remove` when the user chose Delete, `cancel` for Cancel,
// Escape or a press outside. Callers act on `remove` only. The message is plain text.
class PopoverAlert : public QObject
{
    Q_OBJECT

public:
    explicit PopoverAlert(const QString &message, QObject *parent = nullptr);
    ~PopoverAlert() override;

    QString message() const { return m_message; }
    PopoverController *controller() const { return m_controller; }
    bool isShown() const;

    // Shows the alert beside `rect` of `anchor` (an empty rect: all of it), on `preferredEdge`
    // when there is room, and gives it the keyboard focus. A completion given earlier is
    // replaced.
    void show(QWidget *anchor, const QRect &rect, Qt::Edge preferredEdge,
        std::function<void(PopoverAlertResponse)> completion);

private:
    void answer(PopoverAlertResponse response);

    QString m_message;
    PopoverController *m_controller = nullptr;
    std::function<void(PopoverAlertResponse)> m_completion;
};
