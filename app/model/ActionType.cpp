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

void ActionType::notifyStoredFormDidChange() const
{
    if (ActionTypeDelegate *delegate = m_delegate.get())
        delegate->actionTypeStoredFormDidChange(const_cast<ActionType &>(*this));
}

QJsonObject ActionType::storedJsonObject() const
{
    QJsonObject stored = jsonObject();
    Dictionary::addUnknownKeys(stored, m_unknownJsonKeys);
    return stored;
}

void ActionType::keepUnknownJsonKeys(const QJsonObject &dictionary)
{
    m_unknownJsonKeys = Dictionary::unknownKeys(dictionary, jsonObject());
}

ActionTypePointer ActionTypeClass::fromArchive(const QJsonObject &dictionary) const
{
    auto built = fromJson(dictionary);
    return built ? *built : nullptr;
}
