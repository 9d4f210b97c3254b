#include "app/settings/pages/EditorSettingsPage.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/settings/rows/ShortcutRow.h"
#include "framework/foundation/StringEnum.h"

#include <QCoreApplication>

EditorSettingsPage::EditorSettingsPage(QWidget *parent)
    : SettingsFormPage(parent)
{
    using K = QuillaryDefaultsKey;
    setObjectName(QStringLiteral("EditorSettingsTabView"));
    const auto header = [](const char *text) {
        return QCoreApplication::translate("EditorSettings", text, "Editor settings section title.");
    };
    SettingsSection *window = addSection(header("Window"));
    window->setObjectName(QStringLiteral("EditorBehaviorSectionView"));
    window->addRow(makeToggleRow(tr("Keep editor on top"), std::nullopt, rawValue(K::editorWindowAlwaysOnTop), true,
        QStringLiteral("EditorKeepOnTopToggleView")));
    SettingsSection *adding = addSection(header("Adding New Resources"));
    adding->setObjectName(QStringLiteral("EditorAddingNewResourcesSectionView"));
    adding->addRow(makeToggleRow(tr("Set to launch on start by default"), std::nullopt,
        rawValue(K::resourcesAreAutomaticallyByDefault), true,
        QStringLiteral("EditorLaunchResourcesAutomaticallyToggleView")));
    SettingsSection *shortcut = addSection(header("Keyboard Shortcut"));
    shortcut->setObjectName(QStringLiteral("EditorShortcutSectionView"));
    shortcut->addRow(makeShortcutRow(tr("Open or hide editor"), rawValue(K::openEditorShortcut),
        QStringLiteral("openEditorShortcut")));
    finish();
}
