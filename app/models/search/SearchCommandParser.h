#pragma once

#include "app/models/search/SearchCommandSource.h"
#include "app/models/search/SearchCommandVariation.h"
#include "framework/foundation/FuzzyMatcher.h"

#include <QList>
#include <QString>

#include <memory>

// Turns the search field's text into the command rows the results list shows, in order.
// The keyword is matched fuzzily against every command's keyword and a begun parameter
// against the parameters each matching command offers, so partly typed text still finds its
// rows:
//   ":"            every command without parameter, in the source's order;
//   ":so"          the commands whose keyword the matcher finds for "so", best first;
//   ":sort "       the parameter rows of those commands that take a parameter (one per
//                  constant, or one with the typed free text), no bare rows;
//   ":sort na"     of those, the rows whose parameter the matcher finds for "na", best first.
// Text it cannot read, a source that is gone or matches for nothing give no rows. Keeps no
// state: every call reads the commands, and through them their constants, afresh. Main
// thread only.
class SearchCommandParser
{
public:
    // The source is held weakly; the matcher's settings are the application's.
    explicit SearchCommandParser(std::weak_ptr<SearchCommandSource> source, FuzzyMatcher matcher = FuzzyMatcher());

    // `text` is the field's text as typed (untrimmed).
    QList<SearchCommandVariation> parse(const QString &text) const;

    // The text without the spaces (Unicode space separators) and tabs at its ends; line
    // breaks are kept. A text whose trimmed form begins with a colon is a command.
    static QString trimmedSpacesAndTabs(const QString &text);

private:
    // The matched entries of `texts` for `pattern`, as indices in the matcher's order.
    QList<qsizetype> search(const QString &pattern, const QStringList &texts) const;

    std::weak_ptr<SearchCommandSource> m_source;
    FuzzyMatcher m_matcher;
};
