#include "app/model/ActionType.h"

#include "app/model/Action.h"

ActionType::~ActionType() = default;

Action *ActionType::action() const
{
    return m_action;
}

void ActionType::setAction(Action *action)
{
    m_action = action;
}

void ActionType::notifyDidUpdate()
{
    if (ActionTypeDelegate *delegate = m_delegate.get())
        delegate->actionTypeDidUpdate(*this);
}

ActionTypePointer ActionTypeClass::fromArchive(const QJsonObject &dictionary) const
{
    auto built = fromJson(dictionary);
    return built ? *built : nullptr;
}
