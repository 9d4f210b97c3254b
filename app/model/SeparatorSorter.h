#pragma once

#include <QList>
#include <QStringList>

#include <memory>

class Separator;

// Ranks the separator titles in use, so that the add-element menu can offer them again:
// the most used first, equally used ones in ascending text order.
class SeparatorSorter
{
public:
    explicit SeparatorSorter(QList<std::shared_ptr<Separator>> separators);

    const QList<std::shared_ptr<Separator>> &separators() const { return m_separators; }

    // Titles trimmed of spaces and tabs at both ends (not of line breaks), each once.
    QStringList sortedTitles() const;

private:
    QList<std::shared_ptr<Separator>> m_separators;
};
