#pragma once

#include <QFrame>
#include <QPointer>

class QVBoxLayout;

// A small window beside a control that holds one content widget: a Qt::Popup window, so a
// press outside it or Escape closes it (the transient behaviour). It is placed on the chosen
// side of its anchor and kept on the anchor's screen; when that side has no room and the
// opposite side has, it opens on the opposite side.
class Popover : public QFrame
{
    Q_OBJECT

public:
    // The space between the anchor and the popover.
    static constexpr int gap = 4;

    explicit Popover(QWidget *parent = nullptr);

    // Takes the content over (it becomes a child of the popover); a previous content is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Shows the popover beside `rect` (in the anchor's coordinates; an empty rect: the anchor's
    // whole area) on the edge given.
    void show(QWidget *anchor, const QRect &rect, Qt::Edge preferredEdge);

    // Where a popover of `size` goes beside `anchor` (both in screen coordinates) on
    // `preferredEdge` within `available`: centred on the anchor along that edge, on the opposite
    // edge when only that one has room, then moved (never resized) to lie inside `available` as
    // far as it can.
    static QRect placement(const QRect &anchor, QSize size, Qt::Edge preferredEdge, const QRect &available);

Q_SIGNALS:
    // The popover was hidden, whatever closed it.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
};
