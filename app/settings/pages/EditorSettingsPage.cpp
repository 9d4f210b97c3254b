/*
 * Builds the editor's settings page from three sections of one row each: two switches and a
 * shortcut. Each row is made from the setting it stands for, looked up by key, and an object name.
 * The page itself keeps no state and has no handlers, so a new option needs only a section or row
 * added before finish().
 */
#include "app/settings/pages/EditorSettingsPage.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/settings/rows/ShortcutRow.h"

#include <QCoreApplication>

EditorSettingsPage::EditorSettingsPage(QWidget *parent)
    : SettingsFormPage(parent)
{
    using K = QuillaryDefaultsKey;
    setObjectName(QStringLiteral("EditorSettingsTabView"));
    // Looks titles up under the context "EditorSettings", not the class name that tr() would use,
    // so translations have to be filed there.
    const auto header = [](const char *text) {
        return QCoreApplication::translate("EditorSettings", text, "Editor settings section title.");
    };
    SettingsSection *window = addSection(header("Window"));
    window->setObjectName(QStringLiteral("EditorBehaviorSectionView"));
    window->addRow(
        makeToggleRow(QuillaryDefaults::setting(K::editorWindowAlwaysOnTop), QStringLiteral("EditorKeepOnTopToggleView")));
    SettingsSection *adding = addSection(header("Adding New Resources"));
    adding->setObjectName(QStringLiteral("EditorAddingNewResourcesSectionView"));
    adding->addRow(makeToggleRow(QuillaryDefaults::setting(K::resourcesAreAutomaticallyByDefault),
        QStringLiteral("EditorLaunchResourcesAutomaticallyToggleView")));
    SettingsSection *shortcut = addSection(header("Keyboard Shortcut"));
    shortcut->setObjectName(QStringLiteral("EditorShortcutSectionView"));
    shortcut->addRow(makeShortcutRow(QuillaryDefaults::setting(K::openEditorShortcut), QStringLiteral("openEditorShortcut")));
    finish();
}
