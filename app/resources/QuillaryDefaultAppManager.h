#pragma once

#include "app/model/Application.h"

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
    // bundle's path. The original platform's terminal paths stand for the desktop's own
    // default terminal. Another path that does not exist gives none.
    static std::optional<Application> defaultTerminal();
    // The application that opens browserProbeUrl().
    static std::optional<Application> defaultBrowser();
    // The setting "defaultFileManagerAppBundle": a desktop-file id, or the original
    // platform's file-manager identifier standing for the desktop's folder handler.
    static std::optional<Application> defaultFileManager();
    // The desktop entries of the TerminalEmulator category, by desktop-file id.
    static QList<Application> terminalApplications();

    // The desktop's default terminal: the entry of the program that "x-terminal-emulator"
    // leads to where the system has one (Debian's alternatives), else the first entry of the
    // TerminalEmulator category (by desktop-file id).
    static std::optional<Application> desktopTerminal();

    // The secure web address whose handler counts as the default browser; the browser
    // setting's registered default uses the same address.
    static QUrl browserProbeUrl();

    static QString terminalSettingKey() { return QStringLiteral("defaultTerminalAppPath"); }
    static QString fileManagerSettingKey() { return QStringLiteral("defaultFileManagerAppBundle"); }
    // The values that the settings hold on the original platform, and here by default.
    static QString originalTerminalPath() { return QStringLiteral("/Applications/Utilities/Terminal.app"); }
    static QString originalSystemTerminalPath()
    {
        return QStringLiteral("/System/Applications/Utilities/Terminal.app");
    }
    static QString originalFileManagerIdentifier() { return QStringLiteral("com.apple.finder"); }
};
