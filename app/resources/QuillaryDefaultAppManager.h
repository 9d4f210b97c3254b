#pragma once

#include "app/model/Application.h"
#include "app/resources/ResourceDefaultsKey.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The user's default applications for the jobs the resources need: a terminal, a web
// browser and a file manager, and the applications that can serve as a terminal. Each
// answer is worked out afresh from the settings and the desktop at every call.
class QuillaryDefaultAppManager
{
public:
    QuillaryDefaultAppManager() = delete;

    // The setting "defaultTerminalAppPath": a desktop entry's path or desktop-file id, or a
    // bundle's path; no value, or a value of the original platform, stands for the desktop's own
    // terminal (desktopTerminal()). Another path that does not exist gives none.
    static std::optional<Application> defaultTerminal();
    // The application that opens browserProbeUrl().
    static std::optional<Application> defaultBrowser();
    // The setting "defaultFileManagerAppBundle": a desktop-file id; no value, or the original
    // platform's file-manager identifier, stands for the desktop's own (desktopFileManager()).
    static std::optional<Application> defaultFileManager();
    // The desktop entries of the TerminalEmulator category, by desktop-file id.
    static QList<Application> terminalApplications();

    // The desktop's default terminal: the entry of the program that "x-terminal-emulator"
    // leads to where the system has one (Debian's alternatives), else the first entry of the
    // TerminalEmulator category (by desktop-file id).
    static std::optional<Application> desktopTerminal();
    // The desktop's own file manager: the default application for folders (inode/directory).
    static std::optional<Application> desktopFileManager();

    // Whether a stored value is one a settings file of the original platform holds for "the
    // system's own" terminal or file manager: here it stands for the desktop's own.
    static bool standsForDesktopTerminal(const QString &value);
    static bool standsForDesktopFileManager(const QString &value);

    // The secure web address whose handler counts as the default browser; the browser
    // setting's registered default uses the same address.
    static QUrl browserProbeUrl();

    // The settings' names (declared in ResourceDefaultsKey.h).
    static QString terminalSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::defaultTerminalAppPath).storedName();
    }
    static QString fileManagerSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::defaultFileManagerAppBundle).storedName();
    }
    // The values that settings files of the original platform hold for the system's own.
    static QString originalTerminalPath() { return QStringLiteral("/Applications/Utilities/Terminal.app"); }
    static QString originalSystemTerminalPath()
    {
        return QStringLiteral("/System/Applications/Utilities/Terminal.app");
    }
    static QString originalFileManagerIdentifier() { return QStringLiteral("com.apple.finder"); }
};
