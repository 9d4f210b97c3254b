#pragma once

#include "app/model/Application.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QUrl>

#include <memory>

// A test resource kind with a local item to reveal: its target path.
class RevealableKind : public TestActionType
{
public:
    std::optional<QUrl> fileManagerURL() const override { return QUrl::fromLocalFile(target); }
};

// The kinds whose rows offer different menu items: plug-ins that do and do not edit their
// configuration, a shortcut the shortcuts list holds and one it does not, and a resource
// with a local item. The fake shortcuts tool lives as long as the kinds.
struct MenuKinds
{
    MenuKinds()
    {
        const QString bundle = testing_support::writePluginBundle(testing_support::temporaryRoot(),
            QStringLiteral("Editable"), QStringLiteral("editable"), QStringLiteral("<key>CanEdit</key><true/>"), false);
        const QString plainBundle = testing_support::writePluginBundle(
            testing_support::temporaryRoot(), QStringLiteral("Plain"), QStringLiteral("plain"), QString(), false);
        editablePlugin->setApplication(Application::fromPath(bundle));
        plainPlugin->setApplication(Application::fromPath(plainBundle));
        // The shortcuts list holds "Morning" only.
        tool.write(QStringLiteral("all"), "Morning\n");
        ShortcutsManager::loadShortcutFolders();
        namedShortcut->setShortcutName(QStringLiteral("Morning"));
        goneShortcut->setShortcutName(QStringLiteral("Evening"));
        revealable->target = QStringLiteral("/tmp/x");
    }

    FakeShortcutsTool tool;
    std::shared_ptr<WorkspaceActionActionType> editablePlugin = std::make_shared<WorkspaceActionActionType>();
    std::shared_ptr<WorkspaceActionActionType> plainPlugin = std::make_shared<WorkspaceActionActionType>();
    std::shared_ptr<ShortcutActionType> namedShortcut = std::make_shared<ShortcutActionType>();
    std::shared_ptr<ShortcutActionType> goneShortcut = std::make_shared<ShortcutActionType>();
    std::shared_ptr<RevealableKind> revealable = std::make_shared<RevealableKind>();
};
