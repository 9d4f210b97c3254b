#pragma once

#include "app/scripting/ScriptingCommands.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The D-Bus types of the scripting interfaces beyond Qt's own, named as the interfaces' XML
// names them (the generated adaptors use these names).
using InterfaceProperties = QMap<QString, QVariantMap>;
using StringMap = QMap<QString, QString>;
using StringMapList = QList<StringMap>;
using VariantMapList = QList<QVariantMap>;
using ObjectPathList = QList<QDBusObjectPath>;

// GetManagedObjects' answer (a{oa{sa{sv}}}), written straight into the message rather than
// built as nested maps first: the answer for a large store is tens of thousands of objects.
struct ManagedObjects
{
    std::function<void(QDBusArgument &)> write;
};

// One workspace as ListWorkspaceRows answers it, (sssbbu): identifier, name, icon name,
// template, archived, resource count. A row of fixed fields costs a fraction of a dictionary of
// variants to write and to read, which is what a command-line client's start is made of.
struct WorkspaceRow
{
    QString id;
    QString name;
    QString iconName;
    bool isTemplate = false;
    bool isArchived = false;
    uint resourceCount = 0;
};
using WorkspaceRows = QList<WorkspaceRow>;

// SearchRows' answer, a(ssss) of (identifier, kind, title, details), written straight from the
// search's results into the message: a list of records made first cost as much again as
// writing them.
struct SearchRowsAnswer
{
    std::shared_ptr<const ScriptingSearchResults> results;
};

Q_DECLARE_METATYPE(ManagedObjects)
Q_DECLARE_METATYPE(WorkspaceRow)
Q_DECLARE_METATYPE(ScriptingSearchRecord)
Q_DECLARE_METATYPE(SearchRowsAnswer)

QDBusArgument &operator<<(QDBusArgument &argument, const ManagedObjects &objects);
const QDBusArgument &operator>>(const QDBusArgument &argument, ManagedObjects &objects);
QDBusArgument &operator<<(QDBusArgument &argument, const WorkspaceRow &row);
const QDBusArgument &operator>>(const QDBusArgument &argument, WorkspaceRow &row);
QDBusArgument &operator<<(QDBusArgument &argument, const ScriptingSearchRecord &record);
const QDBusArgument &operator>>(const QDBusArgument &argument, ScriptingSearchRecord &record);
QDBusArgument &operator<<(QDBusArgument &argument, const SearchRowsAnswer &answer);
const QDBusArgument &operator>>(const QDBusArgument &argument, SearchRowsAnswer &answer);

// Registers the types above with QtDBus, once.
void registerScriptingDBusTypes();
