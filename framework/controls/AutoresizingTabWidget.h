#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QTabWidget>

#include <optional>
#include <utility>

class QPropertyAnimation;

// Tabs for windows such as preferences: each tab keeps the size its page asked for when it was
// first shown (its size hint then), and choosing a tab resizes the window so that the page has
// that size again, the window's top edge staying where it is; the window's title becomes the
// tab's label. A recorded size is never replaced, so a window the user resized comes back to
// the tab's own size on the next change of tab.
class AutoresizingTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit AutoresizingTabWidget(QWidget *parent = nullptr);

    // How long the window takes to change size; 0 changes it at once.
    int animationDuration = 200;

    // The size recorded for a page, if any.
    std::optional<QSize> recordedSize(const QWidget *page) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cache(QWidget *page);
    void updateCurrentTab(bool animate);
    void resizeWindowToFit(QWidget *page, bool animate);

    QList<std::pair<QPointer<QWidget>, QSize>> m_sizes;
    QPointer<QPropertyAnimation> m_animation;
};
