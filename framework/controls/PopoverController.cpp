/*
 * Joins a scene's pane to a popover and tells a result apart from a mere dismissal. The
 * constructor moves the pane into the popover; didFinish leads to finish(), which closes the
 * popover and then calls onFinish, while a close by other means ends in dismissed().
 */
#include "framework/controls/PopoverController.h"

#include "framework/controls/Popover.h"
#include "framework/controls/PopoverPane.h"
#include "framework/foundation/Logging.h"

#include <QPointer>

PopoverController::PopoverController(const SceneIdentifier &scene, QObject *parent)
    : QObject(parent)
    , m_popover(std::make_unique<Popover>())
{
    // Held here so that a view of the wrong type is deleted on the early return.
    std::unique_ptr<QWidget> view = scene.instantiate();
    auto *content = qobject_cast<PopoverPane *>(view.get());
    if (!content) {
        qCCritical(lcFoundation) << "No popover content in the scene" << scene.identifier << "of"
                                 << scene.group;
        return;
    }
    // setContent makes the popover the owner, so this pointer must let go first.
    view.release();
    m_pane = content;
    m_popover->setContent(content);
    connect(content, &PopoverPane::didFinish, this, &PopoverController::finish);
    connect(m_popover.get(), &Popover::closed, this, [this] {
        if (!m_finishing)
            Q_EMIT dismissed();
    });
}

PopoverController::~PopoverController()
{
    // The popover goes first: its closing must not reach a controller being destroyed.
    if (m_popover)
        m_popover->disconnect(this);
}

void PopoverController::show(QWidget *anchor, Qt::Edge preferredEdge, const QRect &rect)
{
    if (!m_pane || !anchor)
        return;
    m_popover->show(anchor, rect, preferredEdge);
}

bool PopoverController::isShown() const
{
    return m_popover->isVisible();
}

void PopoverController::close()
{
    m_popover->close();
}

void PopoverController::finish(const std::any &result)
{
    // Closing hides the popover at once, so closed() arrives inside close(); the flag keeps it
    // from being reported as a dismissal.
    m_finishing = true;
    m_popover->close();
    m_finishing = false;
    if (onFinish) {
        // The callback may release this controller; it is called last and on a copy.
        const auto callback = onFinish;
        callback(result);
    }
}
