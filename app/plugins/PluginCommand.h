#pragma once

#include "app/model/Application.h"
#include "app/models/search/SearchCommand.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUrl;

// The colon command a plug-in offers: ":<keyword>" or ":<keyword> <option>", which opens the
// plug-in with "quillaryplugin://runCommand" or "quillaryplugin://runCommand/<option>" (the
// option percent-encoded). The command's name is the address's host, which reaches the plug-in
// in lower case ("quillaryplugin://runcommand/<option>"), as for any address. The keyword is the plug-in's command name with spaces and tabs
// trimmed at both ends, every space made "-", in lower case ("Clip Board" -> "clip-board").
//
// A command and a parameter command at once: the parameter is one of the plug-in's declared
// options, matched exactly (case-sensitive), and required when the plug-in says so.
class PluginCommand : public SearchCommandWithNoParameter, public SearchCommandWithConstant
{
public:
    // Opens a plug-in with a URL; failures are the opener's to ignore.
    using Opener = std::function<void(const QString &pluginPath, const QUrl &url)>;

    // The command of the plug-in; none unless its plug-in dictionary declares a command. The
    // opener defaults to launching the plug-in's program with the URL.
    static SearchCommandPointer make(const Application &plugin);
    static SearchCommandPointer make(const Application &plugin, Opener opener);

    PluginCommand(const Application &plugin, Opener opener);

    static QString keyword(const QString &commandName);

    QString command() const override { return m_command; }
    QString about() const override { return m_about; }
    QIcon image() const override { return m_image; }
    const QString &pluginPath() const { return m_pluginPath; }

    bool isParameterRequired() const override { return m_isParameterRequired; }
    QStringList availableConstants() const override { return m_availableConstants; }

    void execute() override;
    void execute(const QString &parameter) override;

private:
    void open(const std::optional<QString> &parameter);

    QString m_about;
    QIcon m_image;
    QString m_pluginPath;
    bool m_isParameterRequired = false;
    QStringList m_availableConstants;
    QString m_command;
    Opener m_opener;
};
