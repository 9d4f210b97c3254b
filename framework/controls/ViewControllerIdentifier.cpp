#include "framework/controls/ViewControllerIdentifier.h"

#include "framework/controls/DeletePopoverViewController.h"

#include <QHash>
#include <QWidget>

namespace {

using Key = std::pair<QString, QString>;

QHash<Key, ViewControllerIdentifier::Factory> &scenes()
{
    // The framework's own scenes are entered here rather than by static objects, which a
    // static library would drop when nothing refers to them.
    static QHash<Key, ViewControllerIdentifier::Factory> table {
        {Key(QStringLiteral("DeletePopover"), QStringLiteral("DeleteViewController")),
            [] { return std::make_unique<DeletePopoverViewController>(); }},
    };
    return table;
}

} // namespace

std::unique_ptr<QWidget> ViewControllerIdentifier::instantiate() const
{
    const auto factory = scenes().value(Key(storyboardName, identifier));
    return factory ? factory() : nullptr;
}

void ViewControllerIdentifier::registerScene(const ViewControllerIdentifier &scene, Factory factory)
{
    scenes().insert(Key(scene.storyboardName, scene.identifier), std::move(factory));
}
