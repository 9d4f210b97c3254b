#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Something that knows whether a name is still free: a list of names in use, a folder.
class NameSource
{
public:
    virtual ~NameSource() = default;
    virtual bool isNameAvailable(const QString &name) const = 0;
};

// A fixed list of names in use. A name is free when no element equals it: the comparison
// is case-sensitive and treats canonically equivalent forms ("é" precomposed or as "e"
// and a combining accent) as equal.
class StringListNameSource : public NameSource
{
public:
    explicit StringListNameSource(const QStringList &names);
    explicit StringListNameSource(const QList<QStringView> &names);

    bool isNameAvailable(const QString &name) const override;

private:
    QSet<QString> m_normalisedNames;
};
