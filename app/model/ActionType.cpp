#include "app/model/ActionType.h"

#include "app/model/Action.h"

ActionType::ActionType(const ActionType &other)
    : JsonSerializable(other)
{
    setUnknownJsonKeys(other.unknownJsonKeys());
}

ActionType::~ActionType() = default;

Action *ActionType::action() const
{
    return m_action;
}

void ActionType::setAction(Action *action)
{
    m_action = action;
    if (m_exceptions && m_exceptions->otherDelegate
        && m_exceptions->otherDelegate->get() == static_cast<ActionTypeDelegate *>(action))
        m_exceptions->otherDelegate.reset();
}

ActionTypeDelegate *ActionType::delegate() const
{
    if (m_exceptions && m_exceptions->otherDelegate)
        return m_exceptions->otherDelegate->get();
    return m_action;
}

void ActionType::setDelegate(ActionTypeDelegate *delegate)
{
    if (m_action && delegate == static_cast<ActionTypeDelegate *>(m_action)) {
        if (m_exceptions)
            m_exceptions->otherDelegate.reset();
        return;
    }
    exceptions().otherDelegate.emplace(delegate);
}

ActionType::Exceptions &ActionType::exceptions()
{
    if (!m_exceptions)
        m_exceptions = std::make_unique<Exceptions>();
    return *m_exceptions;
}

const QJsonObject &ActionType::unknownJsonKeys() const
{
    static const QJsonObject none;
    return m_exceptions ? m_exceptions->unknownJsonKeys : none;
}

void ActionType::setUnknownJsonKeys(QJsonObject keys)
{
    if (keys.isEmpty() && !m_exceptions)
        return;
    exceptions().unknownJsonKeys = std::move(keys);
}

void ActionType::notifyDidUpdate()
{
    if (ActionTypeDelegate *delegate = this->delegate())
        delegate->actionTypeDidUpdate(*this);
}

void ActionType::notifyStoredFormDidChange() const
{
    if (ActionTypeDelegate *delegate = this->delegate())
        delegate->actionTypeStoredFormDidChange(const_cast<ActionType &>(*this));
}

QJsonObject ActionType::storedJsonObject() const
{
    QJsonObject stored = jsonObject();
    Dictionary::addUnknownKeys(stored, unknownJsonKeys());
    return stored;
}

void ActionType::keepUnknownJsonKeys(const QJsonObject &dictionary)
{
    setUnknownJsonKeys(Dictionary::unknownKeys(dictionary, jsonObject()));
}

ActionTypeClass::ActionTypeClass(ActionTypeDescriptor descriptor)
    : m_descriptor(std::move(descriptor))
{ }

bool ActionTypeClass::isComplete() const
{
    const ActionTypeDescriptor &d = m_descriptor;
    const bool mimeDataRulesWhole = bool(d.isCompatibleWith) == bool(d.fromMimeData);
    const bool droppedFileRulesWhole = !d.droppedFiles || (d.droppedFiles->accepts && d.droppedFiles->make);
    return !d.identifier.isEmpty() && d.name && d.image && d.make && d.fromJson && mimeDataRulesWhole
        && droppedFileRulesWhole;
}

QString ActionTypeClass::name() const
{
    return m_descriptor.name ? m_descriptor.name() : m_descriptor.identifier;
}

QImage ActionTypeClass::image() const
{
    return m_descriptor.image ? m_descriptor.image() : QImage();
}

ActionTypePointer ActionTypeClass::make() const
{
    return m_descriptor.make ? m_descriptor.make() : nullptr;
}

Result<ActionTypePointer> ActionTypeClass::fromJson(const QJsonObject &dictionary) const
{
    if (!m_descriptor.fromJson) {
        return failure(Error(QStringLiteral("ActionTypeClass"), 1,
            QStringLiteral("The kind \"%1\" cannot be read.").arg(m_descriptor.identifier)));
    }
    return m_descriptor.fromJson(dictionary);
}

ActionTypePointer ActionTypeClass::fromArchive(const QJsonObject &dictionary) const
{
    if (m_descriptor.fromArchive)
        return m_descriptor.fromArchive(dictionary);
    auto built = fromJson(dictionary);
    return built ? *built : nullptr;
}

bool ActionTypeClass::isCompatibleWith(const QMimeData &mimeData) const
{
    return m_descriptor.isCompatibleWith && m_descriptor.fromMimeData && m_descriptor.isCompatibleWith(mimeData);
}

QString ActionTypeClass::titleFor(const QMimeData &mimeData) const
{
    return m_descriptor.titleFor ? m_descriptor.titleFor(mimeData) : name();
}

ActionTypePointer ActionTypeClass::fromMimeData(const QMimeData &mimeData, MimeDataUse use) const
{
    return m_descriptor.fromMimeData ? m_descriptor.fromMimeData(mimeData, use) : nullptr;
}

ActionTypePointer ActionTypeClass::fromURL(const QUrl &url) const
{
    return m_descriptor.fromURL ? m_descriptor.fromURL(url) : nullptr;
}

QString ActionTypeClass::titleForURL(const QUrl &url) const
{
    return m_descriptor.titleForURL ? m_descriptor.titleForURL(url) : name();
}

bool ActionTypeClass::acceptsDroppedFile(const QUrl &url) const
{
    const auto &rules = m_descriptor.droppedFiles;
    return rules && rules->accepts && rules->make && rules->accepts(url);
}

ActionTypePointer ActionTypeClass::fromDroppedFile(const QUrl &url) const
{
    const auto &rules = m_descriptor.droppedFiles;
    return rules && rules->make ? rules->make(url) : nullptr;
}

ActionTypePointer ActionTypeClass::fromResourceIdentifier(const QString &resourceIdentifier) const
{
    return m_descriptor.fromResourceIdentifier ? m_descriptor.fromResourceIdentifier(resourceIdentifier) : nullptr;
}
