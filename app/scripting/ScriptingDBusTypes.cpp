/*
 * Converts the scripting interfaces' own types to and from D-Bus messages and makes them known to
 * QtDBus. The two large answers can only be sent: their operators stream the content straight into
 * the message. WorkspaceRow and ScriptingSearchRecord go both ways. registerScriptingDBusTypes()
 * has to run before one of these types is put in a message.
 */
#include "app/scripting/ScriptingDBusTypes.h"

#include <QDBusMetaType>

QDBusArgument &operator<<(QDBusArgument &argument, const ManagedObjects &objects)
{
    argument.beginMap(QMetaType::fromType<QDBusObjectPath>(), QMetaType::fromType<InterfaceProperties>());
    // QtDBus learns a type's signature by streaming a default-made value, in which write is empty,
    // so this has to yield a well-formed empty map.
    if (objects.write)
        objects.write(argument);
    argument.endMap();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ManagedObjects &)
{
    // Only ever sent.
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const WorkspaceRow &row)
{
    argument.beginStructure();
    // The order of the fields is the wire format, (sssbbu), and must match the reading operator
    // below.
    argument << row.id << row.name << row.iconName << row.isTemplate << row.isArchived << row.resourceCount;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, WorkspaceRow &row)
{
    argument.beginStructure();
    argument >> row.id >> row.name >> row.iconName >> row.isTemplate >> row.isArchived >> row.resourceCount;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const ScriptingSearchRecord &record)
{
    argument.beginStructure();
    argument << record.identifier << record.kind << record.title << record.details;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ScriptingSearchRecord &record)
{
    argument.beginStructure();
    argument >> record.identifier >> record.kind >> record.title >> record.details;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SearchRowsAnswer &answer)
{
    argument.beginArray(QMetaType::fromType<ScriptingSearchRecord>());
    // Null results give an empty array, which is also what QtDBus meets when it works out the
    // signature.
    if (answer.results) {
        answer.results->forEach([&argument](const QString &identifier, const QString &kind, const QString &title,
                                    const QString &details) {
            // Must stay the same structure that the ScriptingSearchRecord operator writes, since
            // the array is declared with that type.
            argument.beginStructure();
            argument << identifier << kind << title << details;
            argument.endStructure();
        });
    }
    argument.endArray();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SearchRowsAnswer &)
{
    // Only ever sent.
    return argument;
}

void registerScriptingDBusTypes()
{
    // A static local is initialised once even when threads race, so later calls cost nothing.
    static const bool registered = [] {
        qDBusRegisterMetaType<StringMap>();
        qDBusRegisterMetaType<StringMapList>();
        qDBusRegisterMetaType<VariantMapList>();
        qDBusRegisterMetaType<ObjectPathList>();
        qDBusRegisterMetaType<InterfaceProperties>();
        qDBusRegisterMetaType<ManagedObjects>();
        qDBusRegisterMetaType<WorkspaceRow>();
        qDBusRegisterMetaType<WorkspaceRows>();
        qDBusRegisterMetaType<ScriptingSearchRecord>();
        qDBusRegisterMetaType<SearchRowsAnswer>();
        return true;
    }();
    Q_UNUSED(registered);
}
