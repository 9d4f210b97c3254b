/*
 * Tracks the current page and derives from it the progress and the moves a view may offer. Both
 * directions go through showPage() to setCurrentPage(), which announces the page and then
 * recomputes the derived values. Moving forward with no required page left leads to finish(),
 * which marks the introduction as displayed before closing. Lock changes recompute the moves but
 * leave the page and progress alone.
 */
#include "modules/KivIntroduction/IntroductionModel.h"

#include "modules/KivIntroduction/Logging.h"

#include <QCoreApplication>
#include <QThread>

namespace KivIntroduction {

namespace {
void assertMainThread()
{
    // Checked only where Q_ASSERT is active, and it needs an application object; the constructor
    // already gets here through nextPage().
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}
} // namespace

IntroductionModel::IntroductionModel(
    QList<IntroductionPagePointer> pages, IntroductionConfiguration configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_pages(std::move(pages))
{
    Q_ASSERT(!m_pages.isEmpty());
    if (!m_pages.isEmpty())
        m_currentPage = m_pages.first();
    updateNavigationState();
}

void IntroductionModel::setCurrentPage(IntroductionPagePointer page)
{
    m_currentPage = std::move(page);
    // Listeners of this signal still see the former page's progress and moves.
    // navigationStateChanged() then comes twice, the first time with only the progress renewed.
    Q_EMIT currentPageChanged(m_currentPage);
    updateProgress();
    updateNavigationState();
}

void IntroductionModel::setMovingForwardLocked(bool locked)
{
    m_isMovingForwardLocked = locked;
    updateNavigationState();
}

void IntroductionModel::setMovingBackwardLocked(bool locked)
{
    m_isMovingBackwardLocked = locked;
    updateNavigationState();
}

std::optional<qsizetype> IntroductionModel::index(const IntroductionPage &page) const
{
    const QString id = page.id();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        // With duplicate ids the first match wins, so navigation from a later duplicate starts at
        // the earlier position.
        if (m_pages.at(i)->id() == id)
            return i;
    }
    return std::nullopt;
}

IntroductionPagePointer IntroductionModel::nextPage(const IntroductionPage &page) const
{
    assertMainThread();
    const std::optional<qsizetype> position = index(page);
    if (!position)
        return {};
    // With pages A, B and C where B is not required, the search from A skips B and returns C.
    for (qsizetype i = *position + 1; i < m_pages.size(); ++i) {
        if (m_pages.at(i)->isRequired())
            return m_pages.at(i);
    }
    return {};
}

IntroductionPagePointer IntroductionModel::previousPage(const IntroductionPage &page) const
{
    assertMainThread();
    const std::optional<qsizetype> position = index(page);
    if (!position)
        return {};
    for (qsizetype i = *position - 1; i >= 0; --i) {
        if (m_pages.at(i)->isRequired())
            return m_pages.at(i);
    }
    return {};
}

void IntroductionModel::updateNavigationState()
{
    const bool hasNext = m_currentPage && nextPage(*m_currentPage);
    const bool hasPrevious = m_currentPage && previousPage(*m_currentPage);
    // While forward is unlocked, exactly one of next and finish is possible; the lock clears both.
    // Without a current page, finish is the one left.
    m_canGoNext = !m_isMovingForwardLocked && hasNext;
    m_canFinish = !m_isMovingForwardLocked && !hasNext;
    m_canGoBack = !m_isMovingBackwardLocked && hasPrevious;
    m_hasNextStep = hasNext;
    Q_EMIT navigationStateChanged();
}

void IntroductionModel::updateProgress()
{
    if (m_pages.isEmpty()) {
        m_progress = 0;
    } else {
        const std::optional<qsizetype> position = m_currentPage ? index(*m_currentPage) : std::nullopt;
        // Every page counts, required or not: the second of four gives 2 / 4 = 0.5. A page outside
        // the list counts as the first.
        const qsizetype shown = position ? *position + 1 : 1;
        m_progress = double(shown) / double(m_pages.size());
    }
    Q_EMIT navigationStateChanged();
}

void IntroductionModel::showPage(IntroductionPagePointer page, bool forward)
{
    // Set before the page changes, so listeners of currentPageChanged() already read the new
    // direction.
    m_isMovingForward = forward;
    setCurrentPage(std::move(page));
}

void IntroductionModel::moveForward()
{
    // Looked up afresh instead of trusting m_hasNextStep, as a page may have stopped being
    // required since that was computed.
    if (IntroductionPagePointer next = m_currentPage ? nextPage(*m_currentPage) : nullptr) {
        showPage(std::move(next), true);
        return;
    }
    finish();
}

void IntroductionModel::moveBackward()
{
    if (IntroductionPagePointer previous = m_currentPage ? previousPage(*m_currentPage) : nullptr)
        showPage(std::move(previous), false);
}

void IntroductionModel::finish()
{
    // Recorded before closing, because closing can run other code at once, which then finds the
    // mark already set.
    if (m_configuration.shouldDisplayIntroductionChecker)
        m_configuration.shouldDisplayIntroductionChecker->markAsDisplayed();
    closeWindow();
}

void IntroductionModel::dismiss()
{
    closeWindow();
}

void IntroductionModel::closeWindow()
{
    assertMainThread();
    // The pointer clears itself when the window is destroyed, and then the dismiss action takes
    // over; the two never both run in one call.
    if (m_window) {
        m_window->close();
        return;
    }
    if (m_dismissAction)
        m_dismissAction();
}

} // namespace KivIntroduction
