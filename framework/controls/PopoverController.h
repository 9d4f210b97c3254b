#pragma once

#include "framework/controls/SceneIdentifier.h"

#include <QObject>
#include <QRect>

#include <any>
#include <functional>
#include <memory>

class Popover;
class PopoverPane;

// Shows a popover whose content is a scene's PopoverPane, closes it when the content
// reports a result, and then hands the result to onFinish. A popover closed without a result
// (a press outside it, Escape) calls nothing but dismissed(). Made once per kind of popover and
// shown again as often as needed: the content is made once and kept.
class PopoverController : public QObject
{
    Q_OBJECT

public:
    // A scene that is not registered, or whose view is not a PopoverPane, is a fault
    // of the program: it is logged, and such a controller shows nothing.
    explicit PopoverController(const SceneIdentifier &scene, QObject *parent = nullptr);
    ~PopoverController() override;

    PopoverPane *pane() const { return m_pane; }
    Popover *popover() const { return m_popover.get(); }

    std::function<void(const std::any &result)> onFinish;

    // Shows the popover beside `rect` of `anchor` (an empty rect: all of it) on the edge given.
    void show(QWidget *anchor, Qt::Edge preferredEdge, const QRect &rect = {});
    bool isShown() const;
    void close();

Q_SIGNALS:
    void dismissed();

private:
    void finish(const std::any &result);

    std::unique_ptr<Popover> m_popover;
    PopoverPane *m_pane = nullptr;
    bool m_finishing = false;
};
