#pragma once

#include <QString>

class QObject;

// The one classification of the store's change notices (changed object and key), so that
// every list decides alike whether to reload. Keys compare exactly.
class DataChangeAnalyser
{
public:
    // A resource's name, automatic flag, enabled flag, kind or launch mode; a separator's
    // title; the element list of a workspace or of anything else.
    static bool isResourceChange(const QObject *object, const QString &key);
    // A workspace's (or the store's) name, template flag or archive flag.
    static bool isWorkspaceChange(const QObject *object, const QString &key);
    // What the search results show: workspace changes, the list itself, resource changes.
    static bool isRelevantChange(const QObject *object, const QString &key);
};
