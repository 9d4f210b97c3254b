#pragma once

#include "app/model/Action.h"
#include "app/resources/ResourceDefaultsKey.h"

#include <QList>
#include <QUrl>

#include <functional>

class QMimeData;

// Makes, from one QMimeData or one URL, one new resource for every registered kind that
// accepts it, in the registry's order (ActionTypeStore::actionTypes()), so that the user can
// choose among the candidates. Each resource has a new identifier, is enabled and not hidden,
// has no runs and no launch delay, and runs on start when the setting
// "resourcesAreAutomaticallyByDefault" is on (read for each resource). Nothing is saved.
// MIME data or URL that no kind accepts gives the empty list. Main thread.
class MultiActionTypeBuilder
{
public:
    // What the editor's drop converters do to the built list (replace some resources by
    // converted ones, in the same order); by default nothing.
    using DropConverter = std::function<QList<ActionPointer>(QList<ActionPointer>)>;

    MultiActionTypeBuilder() = delete;

    // Every kind whose isCompatibleWith() accepts the MIME data and whose fromMimeData() builds
    // a kind object; titled with the MIME data's proposed title when it has one (for every
    // kind), else with the kind's titleFor().
    static QList<ActionPointer> buildActions(const QMimeData &mimeData);
    // Every kind whose fromURL() builds a kind object for the URL, titled with the
    // kind's titleForURL().
    static QList<ActionPointer> buildActions(const QUrl &url);

    static void setDropConverter(DropConverter converter);

    // The name of the setting new resources take their "run on start" from (declared in
    // ResourceDefaultsKey.h), for readers that still look it up by name.
    static QString automaticByDefaultKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).storedName();
    }
};
