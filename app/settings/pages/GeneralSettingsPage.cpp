/*
 * Builds the general settings page. Plain options come from the shared row makers, while launch at
 * login, the startup workspace and the default applications get rows of their own because they
 * follow changing state. Their pop-ups share one pattern: a refill function rebuilds the entries
 * with signals blocked, and it runs once at the start, when the model's list changes and when the
 * stored setting changes. The user's choice is written from the activated signal alone, so
 * refilling a pop-up does not write a setting.
 */
#include "app/settings/pages/GeneralSettingsPage.h"

#include "app/core/AppDelegate.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/settings/pages/GeneralWorkspaceSectionModel.h"
#include "framework/controls/ElidedComboBox.h"
#include "modules/KivApp/LaunchOnStartup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using K = QuillaryDefaultsKey;

KivApp::LaunchOnStartup::Program loginProgram()
{
    const auto [program, arguments] = AppDelegate::loginItemProgram();
    return {program, arguments};
}

// Fills the pop-up with the options and selects the one stored (none when nothing matches).
void fillApplications(QComboBox *picker, const QList<SettingsApplicationOption> &options, const QString &stored)
{
    // Clearing and adding entries changes the current index several times; blocking keeps
    // listeners from seeing those passing states.
    const QSignalBlocker blocker(picker);
    picker->clear();
    // The identifier is stored as the entry's data, where findData() and the activated handler
    // look for it; the name is for display.
    for (const SettingsApplicationOption &option : options)
        picker->addItem(option.icon, option.name, option.identifier);
    // Needed even when nothing matches: an empty pop-up selects the first entry added to it.
    // findData() then gives -1, which clears that selection. With entries A and B and B stored,
    // the result is index 1.
    picker->setCurrentIndex(picker->findData(stored));
}

} // namespace

// The chooser is kept as a replaceable function and starts out as the file dialog; the Choose
// buttons go through the member and do not call the dialog directly.
GeneralSettingsPage::GeneralSettingsPage(WorkspaceStore &store, QWidget *parent)
    : SettingsFormPage(parent)
    , m_model(new GeneralWorkspaceSectionModel(store, this))
    , m_launchOnStartup(new KivApp::LaunchOnStartup(loginProgram(), this))
    , m_chooser(&GeneralSettingsPage::chooseWithFileDialog)
{
    setObjectName(QStringLiteral("GeneralSettingsTabView"));
    const auto header = [](const char *text) {
        return QCoreApplication::translate("GeneralSettings", text, "General settings section title.");
    };

    SettingsSection *application = addSection(header("Application"));
    application->setObjectName(QStringLiteral("GeneralApplicationSectionView"));
    application->addRow(makeLaunchAtLoginRow());
    // Each option pairs a translated label with the value for the setting, which must stay
    // untranslated to match in every language.
    application->addRow(makePickerRow(QuillaryDefaults::setting(K::appearance),
        {{tr("Automatic", "App appearance option."), QStringLiteral("system")},
            {tr("Light", "App appearance option."), QStringLiteral("light")},
            {tr("Dark", "App appearance option."), QStringLiteral("dark")}},
        QStringLiteral("GeneralAppearancePickerView")));
    application->addRow(makeStartupWorkspaceRow());

    SettingsSection *workspaceStart = addSection(header("On Workspace Start"));
    workspaceStart->setObjectName(QStringLiteral("GeneralWorkspaceStartSectionView"));
    workspaceStart->addRow(
        makeToggleRow(QuillaryDefaults::setting(K::enableSounds), QStringLiteral("GeneralPlaySoundToggleView")));
    workspaceStart->addRow(makeToggleRow(
        QuillaryDefaults::setting(K::hideOtherApplications), QStringLiteral("GeneralHideOtherApplicationsToggleView")));

    SettingsSection *defaults = addSection(header("Default Applications"));
    defaults->setObjectName(QStringLiteral("GeneralDefaultsSectionView"));
    // The last argument tells the shared row builder which kind it makes: true for the terminal,
    // false for the file manager.
    defaults->addRow(makeApplicationRow(
        QuillaryDefaults::setting(K::defaultTerminalAppPath).label(), QStringLiteral("defaultTerminal"), true));
    defaults->addRow(makeApplicationRow(
        QuillaryDefaults::setting(K::defaultFileManagerAppBundle).label(), QStringLiteral("defaultFileManager"), false));
    finish();
}

// Returns a box with the switch above a message that stays hidden until a change fails. A click
// goes to the launch object, whose signals then correct the switch or fill and show the message.
QWidget *GeneralSettingsPage::makeLaunchAtLoginRow()
{
    auto *toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("GeneralLaunchOnStartupToggleView"));
    // Set before the toggled signal is connected, so that showing the present state does not count
    // as a request to change it.
    toggle->setChecked(m_launchOnStartup->isEnabled());
    // The failure as a message: an error icon beside the text, in the palette's own text
    // colour on a faint red, so that it reads in light and dark palettes alike.
    auto *message = new QFrame;
    message->setObjectName(QStringLiteral("launchAtLoginErrorMessage"));
    message->setFrameShape(QFrame::StyledPanel);
    // A child widget does not paint its own background by default, so without this the tinted
    // colour would not show.
    message->setAutoFillBackground(true);
    QPalette tinted = message->palette();
    const QColor negative(218, 68, 83);
    QColor wash = tinted.color(QPalette::Window);
    // Mixes 85% of the window colour with 15% of the red, channel by channel. White (255, 255,
    // 255) becomes about (249, 227, 229), and a dark (32, 32, 32) about (60, 37, 40).
    wash = QColor::fromRgbF(wash.redF() * 0.85 + negative.redF() * 0.15, wash.greenF() * 0.85 + negative.greenF() * 0.15,
        wash.blueF() * 0.85 + negative.blueF() * 0.15);
    tinted.setColor(QPalette::Window, wash);
    message->setPalette(tinted);
    auto *icon = new QLabel(message);
    icon->setObjectName(QStringLiteral("launchAtLoginErrorIcon"));
    const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The style's own critical icon stands in when the icon theme has no "dialog-error".
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-error"), style()->standardIcon(QStyle::SP_MessageBoxCritical))
                        .pixmap(iconSide, iconSide));
    icon->setAlignment(Qt::AlignTop);
    auto *failure = new QLabel(message);
    failure->setObjectName(QStringLiteral("launchAtLoginError"));
    failure->setTextFormat(Qt::PlainText);
    failure->setWordWrap(true);
    failure->setForegroundRole(QPalette::WindowText);
    auto *messageLayout = new QHBoxLayout(message);
    messageLayout->setContentsMargins(8, 6, 8, 6);
    messageLayout->setSpacing(8);
    messageLayout->addWidget(icon, 0, Qt::AlignTop);
    messageLayout->addWidget(failure, 1);
    message->hide();
    connect(toggle, &QCheckBox::toggled, m_launchOnStartup, [this, message](bool on) {
        // The old message is hidden before the new attempt. The other way round, a failure
        // reported during setEnabled() would be hidden as soon as it was shown.
        message->hide();
        m_launchOnStartup->setEnabled(on);
    });
    // The switch shows what the session will do, read back after every change.
    connect(m_launchOnStartup, &KivApp::LaunchOnStartup::enabledChanged, toggle, [toggle](bool on) {
        // Without the blocker, setting the switch back would emit toggled, which would request
        // another change and hide a failure message just shown.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    });
    connect(m_launchOnStartup, &KivApp::LaunchOnStartup::changeFailed, failure, [failure, message](const QString &why) {
        failure->setText(tr("Launch at login could not be changed: %1").arg(why));
        // Keeps what assistive tools read in step with the visible text, which differs with each
        // reason.
        failure->setAccessibleName(failure->text());
        message->show();
    });
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeTrailingRow(tr("Launch at login"), std::nullopt, toggle));
    layout->addWidget(message);
    return box;
}

// Builds the pop-up of workspaces with "None" on top. Each entry carries the workspace's
// identifier as data, so two workspaces of the same name remain distinct choices.
QWidget *GeneralSettingsPage::makeStartupWorkspaceRow()
{
    auto *picker = new QComboBox;
    picker->setObjectName(QStringLiteral("GeneralStartupWorkspacePickerView"));
    // Rebuilds the whole list instead of patching it, so renamed, added and removed workspaces are
    // handled alike. The selection is then looked up again from the stored identifier, not from
    // the old row, which may have moved.
    const auto refill = [this, picker] {
        const QSignalBlocker blocker(picker);
        picker->clear();
        picker->addItem(tr("None", "No startup workspace option."), QString());
        for (const WorkspacePointer &workspace : m_model->startupWorkspaces())
            picker->addItem(workspace->name(), workspace->id());
        // A stored identifier that matches no entry gives index -1, and the pop-up shows no
        // selection rather than a wrong workspace.
        picker->setCurrentIndex(picker->findData(GeneralWorkspaceSectionModel::startupWorkspaceIdentifier()));
    };
    refill();
    connect(m_model, &GeneralWorkspaceSectionModel::startupWorkspacesChanged, picker, refill);
    const Setting startup = QuillaryDefaults::setting(K::startupWorkspace);
    startup.onChange(picker, [refill](const QVariant &) { refill(); });
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), and it
    // does so even when the same entry is picked again.
    connect(picker, &QComboBox::activated, picker, [picker](int index) {
        if (index >= 0)
            GeneralWorkspaceSectionModel::setStartupWorkspaceIdentifier(picker->itemData(index).toString());
    });
    return makeTrailingRow(startup.label(), startup.comment(), picker);
}

// Serves both kinds of application. The flag decides together the list, the stored value, the
// signal, the setting and the setter, and these have to agree: terminals are identified by path,
// file managers by bundle identifier.
QWidget *GeneralSettingsPage::makeApplicationRow(const QString &title, const QString &objectName, bool terminal)
{
    auto *row = new QWidget;
    // The pop-up takes the room the row leaves and shortens a long name with "…" rather than
    // cutting it.
    auto *picker = new ElidedComboBox(row);
    picker->setObjectName(objectName + QStringLiteral("Picker"));
    picker->setAccessibleName(title);
    picker->setMinimumContentsLength(12);
    // The size hint comes from the 12 characters set above and not from the longest entry, so a
    // long application name does not widen the page. The expanding policy then hands the pop-up
    // the spare room.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *choose = new QPushButton(tr("Choose…"), row);
    choose->setObjectName(objectName + QStringLiteral("Choose"));
    choose->setAccessibleName(tr("Choose %1").arg(title));

    const auto refill = [this, picker, terminal] {
        if (terminal)
            fillApplications(picker, m_model->terminalApplications(), GeneralWorkspaceSectionModel::defaultTerminalPath());
        else
            fillApplications(picker, m_model->fileManagerApplications(),
                GeneralWorkspaceSectionModel::defaultFileManagerBundleIdentifier());
    };
    refill();
    // The condition picks one of two member pointers, which works because both signals have the
    // same signature; a parameter added to just one of them would break this expression.
    connect(m_model,
        terminal ? &GeneralWorkspaceSectionModel::terminalApplicationsChanged
                 : &GeneralWorkspaceSectionModel::fileManagerApplicationsChanged,
        picker, refill);
    // Uses the same setting that the refill reads, so a value changed elsewhere shows up in the
    // pop-up too.
    QuillaryDefaults::setting(terminal ? K::defaultTerminalAppPath : K::defaultFileManagerAppBundle)
        .onChange(picker, [refill](const QVariant &) { refill(); });
    connect(picker, &QComboBox::activated, picker, [picker, terminal](int index) {
        if (index < 0)
            return;
        const QString identifier = picker->itemData(index).toString();
        if (terminal)
            GeneralWorkspaceSectionModel::setDefaultTerminalPath(identifier);
        else
            GeneralWorkspaceSectionModel::setDefaultFileManagerBundleIdentifier(identifier);
    });
    connect(choose, &QPushButton::clicked, this, [this, terminal] {
        // The chooser may answer long after the click, when the page and its model are gone. The
        // guarded pointer turns null in that case and the answer is dropped.
        QPointer<GeneralWorkspaceSectionModel> model(m_model);
        m_chooser(window(), [model, terminal](const QString &path) {
            if (!model)
                return;
            if (terminal)
                model->chooseTerminal(path);
            else
                model->chooseFileManager(path);
        });
    });

    // The title, the pop-up and the button are siblings: Qt relates a label to its buddy only
    // among siblings, and that relation is what names a pop-up whose own name is its value.
    row->setObjectName(QStringLiteral("GeneralApplicationPickerRowView"));
    auto *label = new QLabel(title, row);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(picker);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addWidget(picker, 1);
    layout->addWidget(choose);
    return row;
}

// Returns at once; the path arrives later through the callback. If the user cancels, the callback
// is not called, so callers must not wait for an answer.
void GeneralSettingsPage::chooseWithFileDialog(QWidget *parent, std::function<void(const QString &)> chosen)
{
    auto *dialog = new QFileDialog(parent, tr("Choose Application"), GeneralWorkspaceSectionModel::applicationsFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({tr("Applications (*.desktop *.app)"), tr("All files (*)")});
    // Nobody keeps a pointer to the dialog, so it has to delete itself once it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback is moved into the connection and lives as long as the dialog does. An empty
    // callback or an empty path is ignored.
    connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString &path) {
        if (chosen && !path.isEmpty())
            chosen(path);
    });
    // open() shows the dialog modal to its parent window without a nested event loop, which exec()
    // would start.
    dialog->open();
}
