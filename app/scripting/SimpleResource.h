#pragma once

#include "app/model/Action.h"
#include "app/model/WorkspaceElement.h"
#include "platform/Error.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The scripting view of one element of a workspace: a resource or a separator. It holds the
// element weakly and reads and writes it (and its kind object) at the moment of each call, so
// every change reaches the store through the element's own notices and is saved like an edit
// in the editor. A view made by a builder owns its new element until a workspace takes it.
//
// Writes check their value first: a value the property does not take, or a property that the
// element's kind does not have, answers an error and leaves the element as it was. A view whose
// element is gone reads the fallbacks (empty texts, enabled, no delay) and answers notFound to
// every write.
//
// A value type; main thread only, like the model.
class SimpleResource
{
public:
    explicit SimpleResource(const WorkspaceElementPointer &element);

    // A new resource of the kind with the identifier, made from the URL, that no workspace holds
    // yet (ActionBuilderError when the URL is a file URL whose path does not exist, no kind has
    // the identifier or the kind is not made from that URL). It runs on start when the setting
    // "resourcesAreAutomaticallyByDefault" says so, by hand otherwise.
    static Result<SimpleResource> build(const QString &name, const QString &kindIdentifier, const QUrl &url);
    // The same from an identifier of the target (a shortcut's name), for the kinds made that way.
    static Result<SimpleResource> build(
        const QString &name, const QString &kindIdentifier, const QString &resourceIdentifier);

    WorkspaceElementPointer element() const { return m_element.lock(); }
    // The element as a resource; none for a separator and when it is gone.
    ActionPointer action() const;
    bool isSeparator() const;

    // The launch modes as scripts write them.
    static QString launchText(Action::Launch launch);
    static std::optional<Action::Launch> launchFromText(const QString &text);

    // The properties every reader of the whole tree gets, read at once: the same values as the
    // getters below, with one look at the element. Plain values, so a copy may leave the main
    // thread (the URL as it is, written out by whoever sends it).
    struct Values
    {
        QString id;
        QString kind;
        QString name;
        double launchDelay = 0;
        Action::Launch launch = Action::Launch::manually;
        bool isEnabled = true;
        bool hideAfterLaunch = false;
        std::optional<QUrl> url;
    };
    Values values() const;
    // The same of an element at hand, without a view (the whole tree at once).
    static Values valuesOf(const WorkspaceElement &element);

    QString id() const;
    // The kind's identifier ("file", "website_address", ...); "separator" for a separator.
    QString kind() const;
    // A resource's name, a separator's title.
    QString name() const;
    Result<void> setName(const QString &name);
    // In seconds; 0 when the resource has none.
    double launchDelay() const;
    // A finite number of seconds, 0 or more (0 is kept as an explicit delay).
    Result<void> setLaunchDelay(double seconds);
    // "manually", "onStart" or "onFinish" (exact case).
    QString launch() const;
    Result<void> setLaunch(const QString &text);
    bool isEnabled() const;
    Result<void> setIsEnabled(bool enabled);
    bool hideAfterLaunch() const;
    Result<void> setHideAfterLaunch(bool hide);
    // The application that opens the target (the chosen one, else the desktop's); none when
    // the kind has none.
    std::optional<QString> applicationPath() const;
    // Only for kinds whose opening application can be chosen; none or the empty text goes back
    // to the desktop's default. A path that is no application is refused.
    Result<void> setApplicationPath(const std::optional<QString> &path);
    // The kind's target URL; none for kinds without one.
    std::optional<QUrl> url() const;
    // Only for kinds with a target URL; none or the empty text clears it. Text that is not a URL
    // is refused.
    Result<void> setUrl(const std::optional<QString> &text);
    // The configuration of a plug-in resource; none for other kinds and while it has none.
    std::optional<QString> jsonConfiguration() const;
    bool hasJsonConfiguration() const;
    Result<void> setJsonConfiguration(const std::optional<QString> &configuration);
    // The view's own arguments: never passed to the element nor stored.
    const QMap<QString, QString> &launchArguments() const { return m_launchArguments; }
    void setLaunchArguments(QMap<QString, QString> arguments) { m_launchArguments = std::move(arguments); }

private:
    Result<ActionPointer> writableAction() const;

    std::weak_ptr<WorkspaceElement> m_element;
    WorkspaceElementPointer m_createdElement;
    QMap<QString, QString> m_launchArguments;
};
