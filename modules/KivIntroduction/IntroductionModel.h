#pragma once

#include "modules/KivIntroduction/IntroductionConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace KivIntroduction {

// The navigation state of one run of an introduction: the current page, the direction of the
// last move, the progress and which moves are possible. Only required pages take part in
// navigation; a page that stops being required is passed over from the next look-up on.
// Operations that work for a while lock moving forward or backward. Finishing records that the
// introduction was shown (through the configuration's checker) and closes it; dismissing
// closes it without recording. Main thread only.
class IntroductionModel : public QObject
{
    Q_OBJECT

public:
    // The pages must not be empty (the run needs a first page).
    IntroductionModel(QList<IntroductionPagePointer> pages, IntroductionConfiguration configuration,
        QObject *parent = nullptr);

    const IntroductionConfiguration &configuration() const { return m_configuration; }
    const QList<IntroductionPagePointer> &pages() const { return m_pages; }
    // Replaces the list; recomputes nothing (the next page change does).
    void setPages(QList<IntroductionPagePointer> pages) { m_pages = std::move(pages); }

    const IntroductionPagePointer &currentPage() const { return m_currentPage; }
    // Shows the page (for instance one chosen by the view), then recomputes progress and moves.
    void setCurrentPage(IntroductionPagePointer page);
    bool isMovingForward() const { return m_isMovingForward; }
    // From 0 to 1; 0 until the first page change.
    double progress() const { return m_progress; }
    bool canGoNext() const { return m_canGoNext; }
    bool canFinish() const { return m_canFinish; }
    bool canGoBack() const { return m_canGoBack; }
    // Whether a required page follows, whatever the locks.
    bool hasNextStep() const { return m_hasNextStep; }

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window) { m_window = window; }
    void setDismissAction(std::function<void()> action) { m_dismissAction = std::move(action); }

    bool isMovingForwardLocked() const { return m_isMovingForwardLocked; }
    void setMovingForwardLocked(bool locked);
    bool isMovingBackwardLocked() const { return m_isMovingBackwardLocked; }
    void setMovingBackwardLocked(bool locked);

    std::optional<qsizetype> index(const IntroductionPage &page) const;
    // The nearest required page after (before) the page; none at the end (start), or when the
    // page is not in the list.
    IntroductionPagePointer nextPage(const IntroductionPage &page) const;
    IntroductionPagePointer previousPage(const IntroductionPage &page) const;

    // The next required page, or the end: recorded as shown, then closed. The locks are not
    // consulted here: they act through canGoNext() and canFinish() on the buttons.
    void moveForward();
    void moveBackward();
    // Records the introduction as shown, then closes it.
    void finish();
    // Closes it without recording: the checker offers it again.
    void dismiss();
    // Closes the window, or runs the dismiss action when there is no window.
    void closeWindow();

    void updateNavigationState();
    void updateProgress();

Q_SIGNALS:
    void currentPageChanged(const KivIntroduction::IntroductionPagePointer &page);
    // Emitted whenever one of the derived values (progress, direction, moves) was recomputed.
    void navigationStateChanged();

private:
    void showPage(IntroductionPagePointer page, bool forward);

    IntroductionConfiguration m_configuration;
    QList<IntroductionPagePointer> m_pages;
    IntroductionPagePointer m_currentPage;
    bool m_isMovingForward = true;
    double m_progress = 0;
    bool m_canGoNext = true;
    bool m_canFinish = false;
    bool m_canGoBack = true;
    bool m_hasNextStep = true;
    QPointer<QWidget> m_window;
    std::function<void()> m_dismissAction;
    bool m_isMovingForwardLocked = false;
    bool m_isMovingBackwardLocked = false;
};

} // namespace KivIntroduction
