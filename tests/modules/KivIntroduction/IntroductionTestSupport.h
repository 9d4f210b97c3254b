/*
 * Gives the introduction tests a page and a checker whose answers can be changed while a window is
 * open. The model and the view ask a TestPage through its overrides, while the test keeps the
 * shared pointer and changes the flags behind it. The checker keeps a count, so a test can tell
 * whether finishing was recorded, and how often.
 */
#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"
#include "modules/KivIntroduction/ShouldDisplayIntroductionChecker.h"

#include <QLabel>

#include <memory>

namespace introduction_test {

// A page of the tests: a label with its id; whether it is required can change while it runs.
class TestPage : public KivIntroduction::IntroductionPage
{
public:
    // In the last initialiser the inner name is the bool parameter, which hides the member of the
    // same name.
    explicit TestPage(QString id, bool required = true, bool bottomBar = true)
        : m_id(std::move(id))
        , m_bottomBar(bottomBar)
        , required(std::make_shared<bool>(required))
    {
    }
    QString id() const override { return m_id; }
    bool showBottomBar() const override { return m_bottomBar; }
    bool isRequired() const override { return *required; }
    // The pointer is null until a test sets it, which counts as not asking for the normal level.
    bool requiresNormalWindowLevel() const override { return normalLevel && *normalLevel; }
    QWidget *makeView(KivIntroduction::IntroductionModel &) const override
    {
        // Made without a parent, so the caller has to take ownership. The object name lets a test
        // tell which page is up: id b gives page-b.
        auto *label = new QLabel(m_id);
        label->setObjectName(QStringLiteral("page-") + m_id);
        return label;
    }

    QString m_id;
    bool m_bottomBar;
    std::shared_ptr<bool> required;
    std::shared_ptr<bool> normalLevel;
};

inline std::shared_ptr<TestPage> page(const QString &id, bool required = true, bool bottomBar = true)
{
    return std::make_shared<TestPage>(id, required, bottomBar);
}

// Counts what the model records.
class CountingChecker : public KivIntroduction::ShouldDisplayIntroductionChecker
{
public:
    bool shouldDisplay() const override { return answer; }
    void markAsDisplayed() override { ++marks; }
    bool answer = true;
    int marks = 0;
};

} // namespace introduction_test
