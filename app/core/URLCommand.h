#pragma once

#include "app/core/SharedAddressRules.h"
#include "app/model/Action.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class App;

// One command of the quillary:// scheme: the text its URL's rest begins with, and what it
// does with the whole rest (its own prefix included; each command removes it itself).
class URLCommand
{
public:
    virtual ~URLCommand() = default;
    virtual QString prefix() const = 0;
    virtual void action(const QString &text) const = 0;
};

// "show/<identifier>": shows the workspace or resource in the search window.
class ShowResourceWorkspaceCommand : public URLCommand
{
public:
    explicit ShowResourceWorkspaceCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QStringLiteral("show/"); }
    void action(const QString &text) const override;

private:
    App *m_app;
};

// "add-resource/<URL>": offers the resources that the URL can become.
class AddResourceURLCommand : public URLCommand
{
public:
    explicit AddResourceURLCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QStringLiteral("add-resource/"); }
    void action(const QString &text) const override;

    // The shared URL of the command's rest: the leading "add-resource/" removed, the characters
    // a URL cannot hold (space, quotes, angle brackets...) percent-encoded, escapes kept; none
    // when that does not parse or holds a control character.
    static std::optional<QUrl> sharedURL(const QString &text);

private:
    App *m_app;
};

// "add-resources/<JSON list>[?workspaceID=<id>]": offers the listed resources, each an
// object with the text keys "url", "name" and "type" (a payload word: file, folder, website,
// terminal, application, email, url), for the workspace the query names or one to choose.
class AddResourcesURLCommand : public URLCommand
{
public:
    explicit AddResourcesURLCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QStringLiteral("add-resources/"); }
    void action(const QString &text) const override;

    struct Payload
    {
        QString json;
        std::optional<QString> workspaceIdentifier;
    };
    // The JSON list (up to the end of the first top-level array) and the workspace of the
    // query after it; none when there is no array end, or something other than a query follows.
    static std::optional<Payload> splitPayload(const QString &text);
    // The position just after the first top-level JSON array; brackets in strings do not count.
    static std::optional<qsizetype> jsonArrayEnd(const QString &text);
    // The first "workspaceID=" parameter's value, percent-decoded when that succeeds.
    static std::optional<QString> workspaceIdentifier(const QString &query);
    // The kind identifier of a payload word; none for any other word (exact case).
    static std::optional<QString> kindIdentifier(const QString &payloadWord);
    // The resources of the JSON list, or the text of the alert that reports why not.
    struct Failure
    {
        QString messageText;
        QString informativeText;
    };
    static std::expected<QList<ActionPointer>, Failure> buildActions(const QString &json);

private:
    App *m_app;
};

// "run-from-helper": the login helper started the program, so start-up does not open the
// search window.
class HelperLaunchURLCommand : public URLCommand
{
public:
    explicit HelperLaunchURLCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QStringLiteral("run-from-helper"); }
    void action(const QString &text) const override;

private:
    App *m_app;
};

// "start/<identifier>": starts the workspace, or runs the resource, with the identifier.
class StartURLCommand : public URLCommand
{
public:
    explicit StartURLCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QStringLiteral("start/"); }
    void action(const QString &text) const override;

    // "quillary://start/<identifier>", which starts the workspace or runs the resource; none
    // for an identifier that does not make a valid address.
    static std::optional<QUrl> address(const QString &identifier);
    // Puts that address on the clipboard as text and as a URL; nothing when there is none.
    static bool copyAddress(const QString &identifier);

private:
    App *m_app;
};

// The form of earlier versions: the whole rest is an identifier, started as by "start/".
class OldStartURLCommand : public URLCommand
{
public:
    explicit OldStartURLCommand(App &app)
        : m_app(&app)
    { }
    QString prefix() const override { return QString(); }
    void action(const QString &text) const override;

private:
    App *m_app;
};

// The commands in the order they are tried; the order is part of the URL format (the
// empty prefix, which takes everything, stays last).
class URLCommandStore
{
public:
    explicit URLCommandStore(App &app);
    ~URLCommandStore();

    const std::vector<std::unique_ptr<URLCommand>> &commands() const { return m_commands; }
    // The first command whose prefix the text begins with (case-sensitively).
    const URLCommand *command(const QString &text) const;

private:
    std::vector<std::unique_ptr<URLCommand>> m_commands;
};

// Hands each URL of the scheme to its command. Keeps no state between URLs.
class URLCommandController
{
public:
    URLCommandController() = delete;

    static QString scheme() { return QStringLiteral("quillary://"); }
    // The longest URL text handled: room for a list of a hundred shared resources (the share
    // target keeps to the same limit).
    static constexpr qsizetype maxURLLength = SharedAddressRules::maxRequestLength;

    // One URL from outside (none: the request carried no URL text, which is reported).
    // Runs on the main thread, alerts included, before it returns.
    static void handle(const std::optional<QString> &urlText, App &app);

    // The rest that the commands see: the leading scheme text removed (case-sensitively,
    // once) and the percent-encoding removed once; a text whose encoding is malformed is
    // kept as it is.
    static QString commandText(const QString &urlText);
    // Strict percent-decoding as UTF-8: none for a malformed escape or bytes that are not
    // UTF-8.
    static std::optional<QString> percentDecoded(const QString &text);
};
