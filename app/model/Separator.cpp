/*
 * Implements a list divider whose title is its editable content. JSON keys it does not know travel
 * with it through reading, copying and writing, so a round trip keeps them. A changed title is
 * passed on to the delegate, if one is set.
 */
#include "app/model/Separator.h"

#include <QCoreApplication>
#include <QUuid>

Separator::Separator(const QString &title)
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_title(title)
{ }

Separator::~Separator() = default;

Result<std::shared_ptr<Separator>> Separator::fromJson(const QJsonObject &dictionary)
{
    auto title = Dictionary::string(dictionary, QStringLiteral("title"));
    if (!title)
        return failure(title.error());
    auto separator = std::make_shared<Separator>(*title);
    // These two are left out of the kept keys because jsonObject() writes them itself.
    const QLatin1String knownKeys[] = {QLatin1String("identifier"), QLatin1String("title")};
    separator->m_unknownJsonKeys = Dictionary::unknownKeys(dictionary, knownKeys);
    return separator;
}

QJsonObject Separator::jsonObject() const
{
    QJsonObject written {
        {QLatin1String("identifier"), elementTypeIdentifier()},
        {QLatin1String("title"), m_title},
    };
    Dictionary::addUnknownKeys(written, m_unknownJsonKeys);
    return written;
}

WorkspaceElementPointer Separator::copyElement() const
{
    auto copy = std::make_shared<Separator>(QString());
    // The copy gets an id of its own from the constructor and has no delegate yet, so setting its
    // title below notifies nobody.
    copy->setTitle(m_title);
    copy->m_unknownJsonKeys = m_unknownJsonKeys;
    return copy;
}

QString Separator::previewItemTitle() const
{
    return QCoreApplication::translate("Separator", "Separator", "Separator preview item title");
}

void Separator::setTitle(const QString &title)
{
    // An equal title ends here, so the owner hears only of real changes.
    if (title == m_title)
        return;
    // Stored before the call to the owner, which can then read the new title from this object.
    m_title = title;
    if (SeparatorDelegate *owner = m_delegate.get())
        owner->separatorDidChange(*this, QStringLiteral("title"));
}
