#pragma once

#include "app/model/Action.h"
#include "app/model/Application.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One command a plug-in offers for adding resources, declared in its bundle's plug-in
// dictionary under "AddResourceCommands": an array of dictionaries with the texts "Name",
// "Identifier" and, optionally, "Icon". The plug-in does the adding itself when it is opened
// with the command's URL.
struct PluginAddResourceCommand
{
    QString name;
    QString identifier;
    std::optional<QString> icon;

    bool operator==(const PluginAddResourceCommand &) const = default;

    // The commands of a plug-in dictionary, in array order (two with one identifier are both
    // kept); entries that are no dictionary or lack a non-empty "Name" or "Identifier" text are
    // skipped, as is an "Icon" that is no text.
    static QList<PluginAddResourceCommand> commands(const QVariantMap &pluginInfo);

    // The command's picture: without an icon name the plug-in's icon; otherwise the image of
    // that name in the bundle's Contents/Resources (the name alone or with an image suffix; a
    // name that leads out of that folder finds nothing), else the icon theme's icon of that
    // name, else the plug-in's icon.
    QIcon image(const Application &plugin) const;
};

// How the resources a plug-in provides are launched: its dictionary's "SetLaunch" text
// "manually", "onStart" or "onFinish"; none when the key is missing or holds anything else.
std::optional<Action::Launch> pluginSetLaunch(const QVariantMap &pluginInfo);
