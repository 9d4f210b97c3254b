#pragma once

#include "app/model/ActionType.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QStringList>

#include <memory>

// The identifiers of the nine resource kinds, exactly as every stored form writes them (an
// underscore in "custom_url" and "website_address", a hyphen in "terminal-directory").
namespace ActionTypeIdentifier {
inline constexpr QLatin1String file("file");
inline constexpr QLatin1String folder("folder");
inline constexpr QLatin1String application("application");
inline constexpr QLatin1String websiteAddress("website_address");
inline constexpr QLatin1String email("email");
inline constexpr QLatin1String customURL("custom_url");
inline constexpr QLatin1String shortcut("shortcut");
inline constexpr QLatin1String terminalDirectory("terminal-directory");
inline constexpr QLatin1String workspaceAction("action_resource");
} // namespace ActionTypeIdentifier

// The registry of resource kinds, with its three fixed orders:
//
// - actionTypes(): every kind, in the order in which a kind is chosen: by identifier when
//   reading JSON, by compatibility when MIME data becomes resources. The order decides
//   which kind wins when several accept the same MIME data and only one resource is made.
// - menuActionTypes(): the kinds that can be added empty by hand, in menu order.
// - multipleDraggableActionTypes(): the kinds tried for each of several dropped file URLs;
//   an application bundle, which is also a folder, becomes an application. A kind whose
//   descriptor has no dropped-file rules is left out, whatever its identifier.
//
// The orders are fixed by identifier; a kind class takes its place in them when it is
// registered (the resource kinds register theirs at start-up, before the first registry is
// made), so a kind not registered yet is simply absent. A class whose identifier is none of
// the nine (a kind described at run time) comes after them in actionTypes(), in the order
// registered, and enters the menu and dropped-file orders only where its descriptor's order
// hint places it (ActionTypeDescriptor::OrderHint). Every registry made after registration has the same lists, so a reader may make
// a new one for each look-up.
class ActionTypeStore
{
public:
    using ClassPointer = std::shared_ptr<const ActionTypeClass>;

    ActionTypeStore();

    const QList<ClassPointer> &menuActionTypes() const { return m_menuActionTypes; }
    const QList<ClassPointer> &actionTypes() const { return m_actionTypes; }
    const QList<ClassPointer> &multipleDraggableActionTypes() const { return m_multipleDraggableActionTypes; }

    // The class of actionTypes() with exactly this identifier; none when there is none.
    ClassPointer actionTypeClass(const QString &identifier) const;

    // A new kind object for a resource's "type" dictionary, or none: for an empty
    // dictionary, one without a text "identifier", one whose identifier no class has (exact,
    // case-sensitive comparison), and one the matching class cannot read (its error is
    // dropped). Never logs. The kind keeps the dictionary's keys it does not know.
    ActionTypePointer actionType(const QJsonObject &dictionary) const;
    // The same for a kind's archived form (ActionType::archiveObject()).
    ActionTypePointer actionTypeFromArchive(const QJsonObject &dictionary) const;

    // Adds a kind class to every registry made from now on; a class with an identifier
    // already registered replaces that one in place. A plug-in kind registers a class made
    // from a descriptor of its own, at any time. Answers false, and registers nothing, for
    // none and for a class whose descriptor is not complete (ActionTypeClass::isComplete()).
    static bool registerActionType(ClassPointer actionTypeClass);
    // Tests only: forgets every registration, so that each test registers what it needs.
    static void unregisterAllForTesting();

    // The fixed orders, by identifier.
    static const QStringList &actionTypeIdentifiers();
    static const QStringList &menuActionTypeIdentifiers();
    static const QStringList &multipleDraggableActionTypeIdentifiers();

private:
    QList<ClassPointer> m_menuActionTypes;
    QList<ClassPointer> m_actionTypes;
    QList<ClassPointer> m_multipleDraggableActionTypes;
};
