#pragma once

#include "framework/foundation/PathController.h"

#include <array>
#include <utility>

// The data files and folders of the program, by their paths relative to the data folder
// ("" is the data folder itself).
//
// The application object owns the program's paths; until it exists, the stores of the
// model reach the same table through appPathController().
enum class AppPath {
    workspacesJSON,
    statisticsJSON,
    actionsJSON,
    dataFolder,
    oldPluginsFolder,
    pluginsFolder,
    icons,
    favicons,
    faviconsJSON,
    logs,
};

constexpr auto rawValueTable(AppPath)
{
    return std::array {
        std::pair {AppPath::workspacesJSON, "workspaces.json"},
        std::pair {AppPath::statisticsJSON, "statistics.json"},
        std::pair {AppPath::actionsJSON, "actions.json"},
        std::pair {AppPath::dataFolder, ""},
        std::pair {AppPath::oldPluginsFolder, "Actions"},
        std::pair {AppPath::pluginsFolder, "Plugins"},
        std::pair {AppPath::icons, "Icons"},
        std::pair {AppPath::favicons, "Favicons"},
        std::pair {AppPath::faviconsJSON, "Favicons/favicons.json"},
        std::pair {AppPath::logs, "logs.txt"},
    };
}

// A path controller over the table, rooted at the data folder (DataPath::directory()).
PathController<AppPath> &appPathController();
// Tests only: roots the controller at DataPath::directory() again, as in a fresh process.
void resetAppPathControllerForTesting();

// The absolute path of the entry.
inline QString appPath(AppPath path)
{
    return appPathController().path(path);
}
