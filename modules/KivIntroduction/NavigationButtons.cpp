/*
 * Turns clicks into calls on the introduction's model, and the model's state back into enabled or
 * disabled buttons. The kind fixed at construction selects the title, the object name, the styling
 * and the action. The model is held weakly, so a button that outlives it does nothing.
 */
#include "modules/KivIntroduction/NavigationButtons.h"

#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionViews.h"

namespace KivIntroduction {

QString NavigationButton::defaultTitle(Kind kind)
{
    switch (kind) {
    case Kind::continueButton:
        return moduleText("Continue");
    case Kind::goBack:
        return moduleText("Go Back");
    case Kind::finish:
        return moduleText("Finish");
    case Kind::finishNow:
        return moduleText("Finish Now");
    }
    return {};
}

NavigationButton::NavigationButton(Kind kind, IntroductionModel &model, const QString &title, QWidget *parent)
    : QPushButton(title.isEmpty() ? defaultTitle(kind) : title, parent)
    , m_kind(kind)
    , m_model(&model)
{
    // Indexed by the value of Kind, so the order must match the enum: finish is 2 and gives
    // "finishButton".
    static const char *const names[] = {"continueButton", "goBackButton", "finishButton", "finishNowButton"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    styleLargeButton(this, kind == Kind::continueButton || kind == Kind::finish);
    connect(this, &QPushButton::clicked, this, &NavigationButton::act);
    connect(&model, &IntroductionModel::navigationStateChanged, this, &NavigationButton::followModel);
    // The signal reports later changes only, so the present state is read once here.
    followModel();
}

void NavigationButton::followModel()
{
    if (!m_model)
        return;
    if (m_kind == Kind::continueButton)
        setEnabled(m_model->canGoNext());
    else if (m_kind == Kind::goBack)
        setEnabled(m_model->canGoBack());
}

void NavigationButton::act()
{
    if (!m_model)
        return;
    switch (m_kind) {
    case Kind::continueButton:
        m_model->moveForward();
        break;
    case Kind::goBack:
        m_model->moveBackward();
        break;
    case Kind::finish:
    case Kind::finishNow:
        m_model->finish();
        break;
    }
}

} // namespace KivIntroduction
