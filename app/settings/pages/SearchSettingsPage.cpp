/*
 * Fills the Search settings page once, in its constructor: every section goes into the base
 * class's column and then receives its rows. The rows in the first three sections come from shared
 * factories that get the setting itself, so the page keeps no pointers to controls and has no load
 * or save step. The last section is static text from a local helper. The closing finish() call has
 * to come after the last section.
 */
#include "app/settings/pages/SearchSettingsPage.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/settings/rows/ShortcutRow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A row that only describes a shortcut: its title (and comment) and the keys, as written.
QWidget *builtInShortcutRow(const QString &title, const std::optional<QString> &comment, const QString &shortcut)
{
    // Created without a parent: adding the row to a section's layout is what gives it an owner.
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("SearchBuiltInShortcutRowView"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    // The stretch of 1 hands all spare width to the label, and aligning both parts to the top
    // keeps the keys level with the title when a comment makes the label taller.
    layout->addWidget(new SettingsRowLabel(title, comment, row), 1, Qt::AlignTop);
    auto *keys = new QLabel(shortcut, row);
    keys->setTextFormat(Qt::PlainText);
    keys->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(keys, 0, Qt::AlignTop);
    // Joins both texts so the row is announced as one item, such as "Opens in editor: Alt-click on
    // workspace".
    row->setAccessibleName(title + QStringLiteral(": ") + shortcut);
    return row;
}

} // namespace

SearchSettingsPage::SearchSettingsPage(QWidget *parent)
    : SettingsFormPage(parent)
{
    using K = QuillaryDefaultsKey;
    setObjectName(QStringLiteral("SearchSettingsTabView"));
    // The context and the disambiguation text are part of the translation lookup, so changing
    // either one loses the existing translations of the titles.
    const auto header = [](const char *text) {
        return QCoreApplication::translate("SearchSettings", text, "Search settings section title.");
    };

    SettingsSection *results = addSection(header("Results"));
    results->setObjectName(QStringLiteral("SearchAppearanceSectionView"));
    // The values must stay Booleans: sameSettingValue() never matches a Boolean with a number, so
    // 0 and 1 here would leave the picker blank.
    results->addRow(makePickerRow(QuillaryDefaults::setting(K::showCompactBrowser),
        {{tr("Full", "Search appearance option."), false}, {tr("Minimalistic", "Search appearance option."), true}},
        QStringLiteral("SearchAppearancePickerView")));
    // The number is what gets stored, not the position: a stored 2 selects "By most used" wherever
    // that entry stands.
    results->addRow(makePickerRow(QuillaryDefaults::setting(K::sorting),
        {{tr("Don't sort", "Search sorting option."), qint64(0)}, {tr("By name", "Search sorting option."), qint64(1)},
            {tr("By most used", "Search sorting option."), qint64(2)},
            {tr("By recently used", "Search sorting option."), qint64(3)}},
        QStringLiteral("SearchSortingPickerView")));

    SettingsSection *behavior = addSection(header("Behavior"));
    behavior->setObjectName(QStringLiteral("SearchBehaviorSectionView"));
    behavior->addRow(makeToggleRow(QuillaryDefaults::setting(K::hidePopoverAfterLaunchingAnyAction),
        QStringLiteral("SearchCloseAfterLaunchingToggleView")));
    behavior->addRow(makeToggleRow(QuillaryDefaults::setting(K::hideSearchAfterOpeningEditor),
        QStringLiteral("SearchCloseAfterOpeningEditorToggleView")));
    behavior->addRow(makeToggleRow(QuillaryDefaults::setting(K::openWorkspaceWithClick),
        QStringLiteral("SearchOpenWorkspaceWithClickToggleView")));
    behavior->addRow(makeToggleRow(QuillaryDefaults::setting(K::openActionWithClick),
        QStringLiteral("SearchOpenResourceWithClickToggleView")));

    SettingsSection *shortcut = addSection(header("Keyboard Shortcut"));
    shortcut->setObjectName(QStringLiteral("SearchShortcutSectionView"));
    shortcut->addRow(
        makeShortcutRow(QuillaryDefaults::setting(K::openPopoverShortcut), QStringLiteral("openPopoverShortcut")));

    // The modifiers as this desktop names them (Option is Alt, Command is Ctrl).
    SettingsSection *builtIn = addSection(header("Built-in Keyboard Shortcuts"));
    builtIn->setObjectName(QStringLiteral("SearchBuiltInShortcutsSectionView"));
    const QString clickComment = tr("Click can be replaced by Return or Down key.");
    builtIn->addRow(builtInShortcutRow(tr("Opens in editor"), clickComment, tr("Alt-click on workspace")));
    builtIn->addRow(builtInShortcutRow(tr("Starts workspace"), clickComment, tr("Alt-Ctrl-click on workspace")));
    // With nullopt no comment label is created at all.
    builtIn->addRow(builtInShortcutRow(tr("Opens Search with result list"), std::nullopt,
        tr("Alt-click on the tray icon")));
    finish();
}
