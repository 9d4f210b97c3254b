#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// Names a view made by the framework or the program: a scene (`identifier`) in a group of
// scenes (`group`). Scenes are factory functions registered under these two names;
// the framework's own scenes are there from the start.
struct SceneIdentifier
{
    QString identifier;
    QString group;

    using Factory = std::function<std::unique_ptr<QWidget>()>;

    // A new view of the scene; none when no scene is registered under the names.
    std::unique_ptr<QWidget> instantiate() const;

    // Registers (or replaces) the factory of a scene. Main thread only.
    static void registerScene(const SceneIdentifier &scene, Factory factory);

    friend bool operator==(const SceneIdentifier &, const SceneIdentifier &) = default;
};
