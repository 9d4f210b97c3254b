/*
 * Words the state of the settings store for the user. forStore() turns the store's condition into
 * a warning, or into nothing for a sound file, and keptText() adds to both forms of the damage
 * warning what became of the unreadable bytes. unsavedChangesText() is separate: it asks whether
 * the store can save at the time of the call. Nothing here changes the store or shows the alert;
 * the caller gets the text.
 */
#include "app/core/SettingsFileAlert.h"

#include "app/core/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString tr(const char *text)
{
    // Free functions inherit no tr() from a QObject, so the translation context is named here by
    // hand.
    return QCoreApplication::translate("SettingsFileAlert", text);
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u201c") + text + QStringLiteral("\u201d");
}

QString keptText(const platform::UserDefaults &store)
{
    const QString copy = store.keptCopyPath();
    // An empty path means that no copy exists, so the text must not promise one.
    if (copy.isEmpty())
        return tr("No copy of it could be made; it will be moved aside, not written over, when the settings are saved.");
    return tr("A copy of it is kept at %1.").arg(quoted(QDir::toNativeSeparators(copy)));
}

} // namespace

namespace SettingsFileAlert {

std::optional<Alert> forStore(const platform::UserDefaults &store)
{
    using Condition = platform::UserDefaults::Condition;
    const QString path = quoted(QDir::toNativeSeparators(store.filePath()));
    switch (store.condition()) {
    case Condition::sound:
        return std::nullopt;
    case Condition::damaged: {
        // Two different messages: either nothing could be read and every setting starts afresh, or
        // only the keys set aside fell back to their defaults.
        if (store.damageLostEverything()) {
            const QString information = tr("Quillary could not read its settings file %1 (%2), so it started with "
                                           "its default settings and asks again what it asked before.")
                                            .arg(path, store.problem())
                + QLatin1Char(' ') + keptText(store);
            return Alert {tr("Your settings could not be read."), information, {}, Alert::Style::warning};
        }
        QStringList keys;
        for (const QString &key : store.setAsideKeys())
            keys.append(quoted(key));
        // Both values go into one arg() call, which replaces the markers in a single pass: a "%2"
        // inside the path stays as it is. Two keys a and b read as “a”, “b”.
        const QString information
            = tr("In %1, the values of %2 could not be read or have the wrong type; those settings are back to "
                 "their defaults, the others are kept.")
                  .arg(path, keys.join(QStringLiteral(", ")))
            + QLatin1Char(' ') + keptText(store);
        return Alert {tr("Some of your settings could not be read."), information, {}, Alert::Style::warning};
    }
    case Condition::unusable: {
        const QString information = tr("%1 is not a file Quillary can read or write (%2). Quillary started with its "
                                       "default settings, and changes you make last only until it quits. Move what "
                                       "is at that place away to have your settings saved again.")
                                        .arg(path, store.problem());
        return Alert {tr("Your settings cannot be saved."), information, {}, Alert::Style::warning};
    }
    }
    // Reached only by a value outside the three conditions, as each case above returns.
    return std::nullopt;
}

QString unsavedChangesText(const platform::UserDefaults &store)
{
    if (store.canSave())
        return {};
    return tr("Changes to the settings cannot be saved to %1: they last only until Quillary quits.")
        .arg(quoted(QDir::toNativeSeparators(store.filePath())));
}

} // namespace SettingsFileAlert
