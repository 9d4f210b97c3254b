#include "framework/controls/SceneIdentifier.h"

#include "framework/controls/DeletePopoverPane.h"

#include <QHash>
#include <QWidget>

namespace {

using Key = std::pair<QString, QString>;

QHash<Key, SceneIdentifier::Factory> &scenes()
{
    // The framework's own scenes are entered here rather than by static objects, which a
    // static library would drop when nothing refers to them.
    static QHash<Key, SceneIdentifier::Factory> table {
        {Key(QStringLiteral("DeletePopover"), QStringLiteral("DeleteViewController")),
            [] { return std::make_unique<DeletePopoverPane>(); }},
    };
    return table;
}

} // namespace

std::unique_ptr<QWidget> SceneIdentifier::instantiate() const
{
    const auto factory = scenes().value(Key(group, identifier));
    return factory ? factory() : nullptr;
}

void SceneIdentifier::registerScene(const SceneIdentifier &scene, Factory factory)
{
    scenes().insert(Key(scene.group, scene.identifier), std::move(factory));
}
