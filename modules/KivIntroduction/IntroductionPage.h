#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace KivIntroduction {

class IntroductionModel;

// One page of an introduction. A page is a description: the introduction view asks it for a
// new widget each time the page becomes the current one, so what the widget keeps (an
// entrance played, an operation run) belongs to that one appearance. Pages are compared by
// their id, never by identity. Main thread only.
class IntroductionPage
{
public:
    virtual ~IntroductionPage() = default;

    // Identifies the page within its list.
    virtual QString id() const = 0;
    // Whether the introduction view shows its bottom bar (progress and navigation) under it.
    virtual bool showBottomBar() const = 0;
    // A page answering false takes no part in navigation: next and previous pass over it.
    virtual bool isRequired() const { return true; }
    // While this page is current, the introduction window drops to the normal window level.
    virtual bool requiresNormalWindowLevel() const { return false; }

    // The page's content for one appearance, acting on the introduction's model.
    virtual QWidget *makeView(IntroductionModel &model) const = 0;
};

using IntroductionPagePointer = std::shared_ptr<const IntroductionPage>;

} // namespace KivIntroduction
