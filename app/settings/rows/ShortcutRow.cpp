/*
 * Builds the settings row that records a global shortcut and, where the desktop decides the final
 * key, adds a note and a button leading to the desktop's own keyboard settings. The button's
 * presence and its action both rest on one lookup of known desktop entries, made afresh at each
 * call, so no state is kept in between.
 */
#include "app/settings/rows/ShortcutRow.h"

#include "framework/foundation/SettingDeclaration.h"
#include "modules/KivExternalViews/ShortcutRecorder.h"
#include "platform/DesktopApplication.h"
#include "platform/GlobalShortcutsPortal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The keyboard panels of the desktops' own settings programs, best first.
std::optional<platform::DesktopApplication> shortcutSettingsApplication()
{
    // The order of the ids decides: with both the GNOME and the Xfce entry found, the GNOME one is
    // returned.
    for (const char *id : {"gnome-keyboard-panel.desktop", "kcm_keys.desktop", "org.kde.kcm_keys.desktop",
             "xfce-keyboard-settings.desktop", "cinnamon-settings-keyboard.desktop"}) {
        if (auto found = platform::DesktopApplication::fromId(QString::fromLatin1(id)))
            return found;
    }
    return std::nullopt;
}

} // namespace

bool hasDesktopShortcutSettings()
{
    return shortcutSettingsApplication().has_value();
}

bool openDesktopShortcutSettings()
{
    const std::optional<platform::DesktopApplication> settings = shortcutSettingsApplication();
    // Also false when a program is found but its launch yields no value.
    return settings && settings->launch().has_value();
}

QWidget *makeShortcutRow(const Setting &setting, const QString &objectName)
{
    const QString title = setting.label();
    auto validator = std::make_shared<KivExternalViews::ShortcutValidator>();
    validator->allowAnyShortcutWithOptionModifier = true;
    auto *row = new KivExternalViews::LabeledShortcutView(title, setting.name(), validator);
    row->setObjectName(objectName);
    row->shortcutView()->recorder()->setAccessibleName(title);
    // The object name stays on the recorder row, so in a portal session it is found on a child of
    // the returned box, not on the box itself. Either result has no parent yet: the caller must
    // give it one or delete it.
    if (!platform::GlobalShortcutsPortal::isPortalSession())
        return row;

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    auto *note = new QLabel(QCoreApplication::translate("SettingsRows",
        "In this session the desktop's keyboard shortcut settings decide the key; the shortcut above is what "
        "Quillary asks for."));
    note->setObjectName(QStringLiteral("portalShortcutNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note);
    if (hasDesktopShortcutSettings()) {
        auto *open = new QPushButton(QCoreApplication::translate("SettingsRows", "Open Shortcut Settings"));
        open->setObjectName(QStringLiteral("openDesktopShortcutSettings"));
        open->setAccessibleName(open->text());
        QObject::connect(open, &QPushButton::clicked, open, [] { openDesktopShortcutSettings(); });
        layout->addWidget(open, 0, Qt::AlignLeading);
    }
    return box;
}
