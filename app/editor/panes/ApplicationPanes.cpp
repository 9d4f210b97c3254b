/*
 * Fills the editor panes for what an action opens (an application, an e-mail message, a plug-in's
 * action or a shortcut with its input) and for a separator's title. In the four resource panes,
 * actionDidChange reads the action's kind through kind<T>() and copies its state into the widgets.
 * Drops, clicks and menus go the other way: they write to the kind first and refresh or animate
 * the widgets afterwards. Where a pane has a drop area, a reload swaps it with the icon at once,
 * while a fresh drop shows both and crossfades them. Visibility and alpha are separate states, so
 * a widget that was faded out needs both restored.
 */
#include "app/editor/panes/ApplicationPanes.h"

#include "app/editor/panes/ApplicationMenu.h"
#include "app/editor/panes/PathControl.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/AppPaths.h"
#include "app/model/PathAndText.h"
#include "app/model/Separator.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/EmailActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/Async.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Lets the class registered for the kind's identifier judge the data, and also demands exactly one
// URL: two files dragged together give a size of 2 and are refused, as is data without URLs. A
// missing kind or missing MIME data is refused before either is dereferenced.
bool acceptsOneURLOfKind(const ActionTypePointer &kind, const QDropEvent &drag)
{
    if (!kind || !drag.mimeData())
        return false;
    const auto kindClass = ActionTypeStore().actionTypeClass(kind->identifier());
    return kindClass && kindClass->isCompatibleWith(*drag.mimeData())
        && MimeData::urls(*drag.mimeData()).size() == 1;
}

} // namespace

// Application

ApplicationPane::ApplicationPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("ApplicationAction"));
    setAccessibleName(tr("Application resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    // The callback looks the application up when it is triggered, so the row needs no new callback
    // when the action changes.
    m_revealItem = addRevealMenuRow(layout, [this] {
        const auto *application = kind<ApplicationActionType>();
        if (application && application->application())
            environment().revealInFileManager({QUrl::fromLocalFile(application->application()->path())});
    });
    layout->addStretch(1);

    // The three parts are kept apart because they change separately: the area sets the side
    // length, while the icon view and the drop well are shown, hidden and faded on their own.
    const ImageWell well = addImageWell(layout, QStringLiteral("appIconImageView"), tr("Application icon"), this);
    m_imageArea = well.area;
    m_iconView = well.view;
    m_dropWell = well.dropWell;
    m_nameField = makeLabel(QStringLiteral("applicationNameTextField"), tr("Application name"), this);
    setPointSize(m_nameField, 16);
    layout->addWidget(m_nameField);
    m_dropText = makeLabel(QStringLiteral("dropTextField"), tr("Drop area text"), this);
    m_dropText->setText(tr("Drop an application here, or click to choose one"));
    setPointSize(m_dropText, 16);
    layout->addWidget(m_dropText);
    // The call also fills in m_invalidText through the pointer, so the message can be set later
    // without searching the box for its label.
    m_invalidBox = makeInvalidBox(&m_invalidText);
    m_invalidBox->hide();
    layout->addWidget(m_invalidBox);

    m_advancedButton = makeAdvancedButton([this] { showAdvancedOptions(); }, [this] { hideAdvancedOptions(); });
    layout->addWidget(m_advancedButton, 0, Qt::AlignHCenter);
    m_directoryLabel = makeLabel(QStringLiteral("directoryLabel"), tr("Folder to open"), this);
    m_directoryLabel->setText(tr("Folder to open:"));
    layout->addWidget(m_directoryLabel);
    auto *row = new QHBoxLayout;
    m_pathControl = new PathControl(this);
    m_pathControl->setObjectName(QStringLiteral("pathControl"));
    m_pathControl->setAccessibleName(tr("Folder to open"));
    // This only tells whether the data suits a folder kind. takeDroppedFolder still has to parse
    // it and may find no folder.
    m_pathControl->setDropValidator([](const QMimeData &data) {
        return FolderActionType::actionTypeClass()->isCompatibleWith(data);
    });
    connect(m_pathControl, &PathControl::componentClicked, this, [this](const QString &path) { setPath(path); });
    connect(m_pathControl, &PathControl::dropped, this, &ApplicationPane::takeDroppedFolder);
    m_chooseFolderButton = new QPushButton(tr("Choose..."), this);
    m_chooseFolderButton->setObjectName(QStringLiteral("chooseFolderButton"));
    m_chooseFolderButton->setAccessibleName(tr("Choose folder to open"));
    connect(m_chooseFolderButton, &QPushButton::clicked, this, [this] {
        PaneEnvironment::FileChoice choice;
        choice.mode = PaneEnvironment::FileChoice::Mode::folder;
        choice.title = tr("Choose Folder");
        // The answer may come later and the callback captures this, so it is bound to the pane's
        // lifetime.
        environment().chooseFile(
            this, choice, platform::whileAlive(this, [this](const QString &chosen) { setPath(chosen); }));
    });
    row->addWidget(m_pathControl, 1);
    row->addWidget(m_chooseFolderButton);
    layout->addLayout(row);
    layout->addStretch(1);

    // The icon and the name start transparent so that revealApplication can fade them in from 0.
    // The folder row starts folded, that is hidden, disabled and transparent, and
    // showAdvancedOptions has to undo all three.
    PaneAlpha::setAlpha(m_iconView, 0.0);
    PaneAlpha::setAlpha(m_nameField, 0.0);
    PaneAlpha::setAlpha(m_pathControl, 0.0);
    PaneAlpha::setAlpha(m_directoryLabel, 0.0);
    m_pathControl->setEnabled(false);
    m_pathControl->hide();
    m_chooseFolderButton->hide();
    m_directoryLabel->hide();
}

// Each of the three steps returns by itself when the kind is not an application, so no check is
// needed here.
void ApplicationPane::actionDidChange()
{
    reloadPath();
    reloadApplication();
    reloadAdvancedButton();
}

// Updates the pane's copy, the control and the kind together. The control and the kind cannot tell
// "no path" from an empty one, as both get an empty string; only m_path keeps the difference.
void ApplicationPane::setPath(const std::optional<QString> &path)
{
    m_path = path;
    m_pathControl->setPath(path.value_or(QString()));
    if (auto *application = kind<ApplicationActionType>())
        application->setPath(path.value_or(QString()));
}

// Goes through setPath, which writes the value just read back into the kind unchanged. An empty
// path becomes nullopt on the way, so m_path holds a value only when a folder is really set.
void ApplicationPane::reloadPath()
{
    const auto *application = kind<ApplicationActionType>();
    if (!application)
        return;
    const QString path = application->path();
    setPath(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

// Passes true when a folder is set, so the button can hint at the setting while the folder row is
// folded away.
void ApplicationPane::reloadAdvancedButton()
{
    const auto *application = kind<ApplicationActionType>();
    if (!application)
        return;
    setOptionsFont(m_advancedButton, !application->path().isEmpty());
}

// Chooses among three states. No application, or one with an empty path, gives the drop area; a
// path that exists gives the application with its icon; a path that is set but gone, such as that
// of an application removed since, gives the warning. The icon is requested only in the second
// case, because the warning sets a picture of its own.
void ApplicationPane::reloadApplication()
{
    const auto *application = kind<ApplicationActionType>();
    if (!application)
        return;
    const std::optional<Application> chosen = application->application();
    if (chosen && !chosen->path().isEmpty()) {
        if (pathExists(chosen->path())) {
            showApplication();
            loadIcon();
        } else {
            showUnavailableApplication(chosen->path());
        }
    } else {
        showDropArea();
    }
}

// The alphas are set back to 1 because revealApplication leaves the drop well and its text at 0,
// and show() alone would then bring back invisible widgets.
void ApplicationPane::showDropArea()
{
    m_dropWell->show();
    PaneAlpha::setAlpha(m_dropWell, 1.0);
    m_dropText->show();
    PaneAlpha::setAlpha(m_dropText, 1.0);
    m_iconView->hide();
    m_nameField->hide();
    m_invalidBox->hide();
    m_invalidText->hide();
    m_revealItem->setEnabled(false);
}

// Switches without a fade, for reloads. The alphas must be set as well as the visibility, since
// the constructor starts the icon and the name at 0.
void ApplicationPane::showApplication()
{
    const auto *application = kind<ApplicationActionType>();
    m_dropWell->hide();
    m_dropText->hide();
    m_iconView->show();
    PaneAlpha::setAlpha(m_iconView, 1.0);
    m_nameField->show();
    PaneAlpha::setAlpha(m_nameField, 1.0);
    m_nameField->setText(application && application->application() ? application->application()->name() : QString());
    m_invalidBox->hide();
    m_invalidText->hide();
    m_revealItem->setEnabled(application && application->application() && pathExists(application->application()->path()));
}

// The path is passed in for the message, while the name still comes from the kind, so the user can
// see which application is missing. A fixed picture takes the icon's place, and revealing is
// disabled because there is no file to show.
void ApplicationPane::showUnavailableApplication(const QString &path)
{
    const auto *application = kind<ApplicationActionType>();
    m_dropWell->hide();
    m_dropText->hide();
    m_iconView->show();
    PaneAlpha::setAlpha(m_iconView, 1.0);
    m_iconView->setImage(ActionTypeImages::named(QStringLiteral("no-resource")));
    m_nameField->show();
    PaneAlpha::setAlpha(m_nameField, 1.0);
    m_nameField->setText(application && application->application() ? application->application()->name() : QString());
    m_invalidBox->show();
    m_invalidText->show();
    m_invalidText->setText(unavailableMessage(tr("Application is not available.\n%1"), path));
    m_revealItem->setEnabled(false);
}

// The side is read at the moment of the call: 100 while the options are open, 125 once they have
// been folded again.
void ApplicationPane::loadIcon()
{
    requestImage(m_iconView, QSize(m_imageArea->side(), m_imageArea->side()), true);
}

// Crossfades from the drop area to the application. All four widgets must be visible first, or
// there would be nothing to see fading. The kind must already hold the new application, since the
// name is read from it. The drop widgets end transparent but not hidden; a later showApplication
// hides them.
void ApplicationPane::revealApplication()
{
    loadIcon();
    m_iconView->show();
    m_nameField->show();
    m_dropWell->show();
    m_dropText->show();
    const auto *application = kind<ApplicationActionType>();
    m_nameField->setText(application && application->application() ? application->application()->name() : QString());
    PaneAlpha::animateAlpha(m_nameField, 1.0, fadeDuration());
    PaneAlpha::animateAlpha(m_iconView, 1.0, fadeDuration());
    PaneAlpha::animateAlpha(m_dropWell, 0.0, fadeDuration());
    PaneAlpha::animateAlpha(m_dropText, 0.0, fadeDuration());
    // Each raise() puts its widget on top, so after both calls the drop well lies above the icon.
    m_iconView->raise();
    m_dropWell->raise();
}

// Call this only after the kind has its new application, because revealApplication reads the name
// and requests the icon from the current state. The title derived from the file is then offered as
// the action's name.
void ApplicationPane::didChooseApplication(const QString &path)
{
    revealApplication();
    const auto kindClass = ApplicationActionType::actionTypeClass();
    renameIfDefault(kindClass->titleForURL(QUrl::fromLocalFile(path)));
}

// The widgets are shown before their fade starts. The image side of 100 and the text size of 14
// make room for the folder row; hideAdvancedOptions puts back 125 and 16.
void ApplicationPane::showAdvancedOptions()
{
    m_pathControl->show();
    m_pathControl->setEnabled(true);
    m_chooseFolderButton->show();
    m_directoryLabel->show();
    m_imageArea->setSide(100);
    PaneAlpha::animateAlpha(m_directoryLabel, 1.0, environment().optionsAnimationDuration);
    PaneAlpha::animateAlpha(m_pathControl, 1.0, environment().optionsAnimationDuration);
    setPointSize(m_dropText, 14);
    setPointSize(m_nameField, 14);
}

// Folds only the widgets away. The folder stays in the kind and in the control, so unfolding shows
// it again.
void ApplicationPane::hideAdvancedOptions()
{
    m_pathControl->hide();
    m_pathControl->setEnabled(false);
    m_chooseFolderButton->hide();
    m_imageArea->setSide(125);
    PaneAlpha::animateAlpha(m_directoryLabel, 0.0, environment().optionsAnimationDuration);
    m_directoryLabel->hide();
    setPointSize(m_dropText, 16);
    setPointSize(m_nameField, 16);
}

void ApplicationPane::takeDroppedFolder(const QMimeData *data)
{
    auto *application = kind<ApplicationActionType>();
    if (!application || !data)
        return;
    // A temporary folder kind is built just to let it work out the path from the data. The
    // variable owns that object, so folderKind is valid only as long as it lives.
    const ActionTypePointer folder = FolderActionType::actionTypeClass()->fromMimeData(*data, MimeDataUse::oneResource);
    // A dynamic_cast of null gives null, so the one check below covers both failed parsing and a
    // result of another type.
    const auto *folderKind = dynamic_cast<const FolderActionType *>(folder.get());
    if (!folderKind)
        return;
    application->setPath(folderKind->path());
    m_pathControl->setPath(folderKind->path());
}

bool ApplicationPane::canAcceptDrop(DraggableImageView *, const QDropEvent &drag)
{
    return acceptsOneURLOfKind(actionKind(), drag);
}

// Nothing changes unless both the kind and a URL are there. The application is stored before
// didChooseApplication, which reads it back. No reload comes between, so the drop area is still in
// view when the crossfade starts.
void ApplicationPane::performDrop(DraggableImageView *, const QMimeData *mimeData)
{
    auto *application = kind<ApplicationActionType>();
    const std::optional<QUrl> url = mimeData ? MimeData::url(*mimeData) : std::nullopt;
    if (!application || !url)
        return;
    // toLocalFile() gives an empty string for a URL that is not a file URL, so the URL's path part
    // is used for those.
    const QString path = url->isLocalFile() ? url->toLocalFile() : url->path();
    application->setApplication(Application::fromPath(path));
    didChooseApplication(path);
}

void ApplicationPane::imageViewClicked(DraggableImageView *)
{
    auto *application = kind<ApplicationActionType>();
    if (!application)
        return;
    PaneEnvironment::FileChoice choice;
    choice.mode = PaneEnvironment::FileChoice::Mode::file;
    choice.title = tr("Choose Application");
    // value(0) gives an empty string when the list is empty, where first() would require at least
    // one folder.
    choice.startFolder = PaneEnvironment::applicationFolders().value(0);
    choice.nameFilters = {tr("Applications (*.desktop *.app)")};
    // Narrows what the dialog accepts. takeChosenApplication still checks the path itself before
    // it changes the action.
    choice.accepts = &ApplicationMenu::isChoosableApplication;
    environment().chooseFile(
        this, choice, platform::whileAlive(this, [this](const QString &path) { takeChosenApplication(path); }));
}

// A file that is not an application leads to an alert and leaves the action as it was. Otherwise
// the order matters: the kind is set first, reloadApplication then clears an old warning and
// updates the reveal item, and didChooseApplication finally shows the drop area once more to fade
// it out.
void ApplicationPane::takeChosenApplication(const QString &path)
{
    auto *application = kind<ApplicationActionType>();
    if (!application)
        return;
    if (!ApplicationActionType::isApplicationPath(path)) {
        environment().showAlert(this, tr("Warning"), tr("Chosen file is not an application"));
        return;
    }
    application->setApplication(Application::fromPath(path));
    reloadApplication();
    didChooseApplication(path);
}

// E-mail

EmailPane::EmailPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("EmailAction"));
    setAccessibleName(tr("E-mail resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch(1);
    const ImageWell well = addImageWell(layout, QStringLiteral("emailImage"), tr("Message image"), this);
    m_imageArea = well.area;
    m_emailImage = well.view;
    m_dropWell = well.dropWell;
    m_titleLabel = makeLabel(QStringLiteral("titleLabel"), tr("Message title"), this);
    setPointSize(m_titleLabel, 16);
    layout->addWidget(m_titleLabel);
    m_dropLabel = makeLabel(QStringLiteral("dropLabel"), tr("Drop area text"), this);
    m_dropLabel->setText(tr("Drop a message from your mail program here"));
    setPointSize(m_dropLabel, 16);
    layout->addWidget(m_dropLabel);
    layout->addStretch(1);
    // These start transparent so that the first dropped message can fade in from 0.
    PaneAlpha::setAlpha(m_titleLabel, 0.0);
    PaneAlpha::setAlpha(m_emailImage, 0.0);
}

void EmailPane::actionDidChange()
{
    updateEmailState();
}

// The URL alone decides which half is shown: a kind with a title but no URL still gets the drop
// area. Both branches set alphas as well as visibility, because showDroppedEmail leaves the drop
// label and the well at 0.
void EmailPane::updateEmailState()
{
    const auto *email = kind<EmailActionType>();
    if (!email)
        return;
    m_titleLabel->setText(email->emailTitle());
    if (!email->url()) {
        m_titleLabel->hide();
        m_emailImage->hide();
        m_dropLabel->show();
        PaneAlpha::setAlpha(m_dropLabel, 1.0);
        m_dropWell->show();
        PaneAlpha::setAlpha(m_dropWell, 1.0);
        return;
    }
    m_titleLabel->show();
    PaneAlpha::setAlpha(m_titleLabel, 1.0);
    m_emailImage->show();
    PaneAlpha::setAlpha(m_emailImage, 1.0);
    m_dropLabel->hide();
    m_dropWell->hide();
    loadImage();
}

void EmailPane::loadImage()
{
    requestImage(m_emailImage, QSize(m_imageArea->side(), m_imageArea->side()), true);
}

// Expects the kind to hold the dropped message already, as the title and the image come from it.
// Old and new widgets are all made visible so that they can crossfade, and the drop label and well
// stay transparent until the next update hides or restores them.
void EmailPane::showDroppedEmail()
{
    m_dropLabel->show();
    m_dropWell->show();
    m_titleLabel->show();
    m_emailImage->show();
    if (const auto *email = kind<EmailActionType>())
        m_titleLabel->setText(email->emailTitle());
    PaneAlpha::animateAlpha(m_titleLabel, 1.0, fadeDuration());
    PaneAlpha::animateAlpha(m_emailImage, 1.0, fadeDuration());
    PaneAlpha::animateAlpha(m_dropLabel, 0.0, fadeDuration());
    PaneAlpha::animateAlpha(m_dropWell, 0.0, fadeDuration());
    m_emailImage->raise();
    m_dropWell->raise();
    loadImage();
}

// Unlike the check for applications, this does not count URLs; at least one format and a
// compatible kind are enough. performDrop therefore has to cope with accepted data that yields no
// URL.
bool EmailPane::canAcceptDrop(DraggableImageView *, const QDropEvent &drag)
{
    const ActionTypePointer kind = actionKind();
    if (!kind || !drag.mimeData() || drag.mimeData()->formats().isEmpty())
        return false;
    const auto kindClass = ActionTypeStore().actionTypeClass(kind->identifier());
    return kindClass && kindClass->isCompatibleWith(*drag.mimeData());
}

void EmailPane::performDrop(DraggableImageView *, const QMimeData *mimeData)
{
    auto *email = kind<EmailActionType>();
    const std::optional<QUrl> url = mimeData ? MimeData::url(*mimeData) : std::nullopt;
    if (!email || !url)
        return;
    const std::optional<QString> name = MimeData::urlName(*mimeData);
    // A missing name and an empty one are treated alike: both give the untitled text, which then
    // serves as the message's title and as the name offered to the action.
    const QString title = name && !name->isEmpty() ? *name : EmailActionType::untitledEmailTitle();
    email->setEmailTitle(title);
    email->setUrl(*url);
    showDroppedEmail();
    renameIfDefault(title);
}

// Plug-in action

PluginActionPane::PluginActionPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("ActionResource"));
    setAccessibleName(tr("Plug-in action resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    m_revealItem = addRevealMenuRow(layout, [this] { reveal(); });
    layout->addStretch(1);
    // Only the view is kept, since this pane has no drop area to swap it with and never resizes
    // the image.
    m_iconView = addImageWell(layout, QStringLiteral("appIconImageView"), tr("Plug-in icon")).view;
    m_nameField = makeLabel(QStringLiteral("actionNameTextField"), tr("Action name"), this);
    setPointSize(m_nameField, 16);
    layout->addWidget(m_nameField);
    m_invalidBox = makeInvalidBox(&m_invalidText);
    m_invalidBox->hide();
    layout->addWidget(m_invalidBox);
    // Without any plug-in the pane says so, and where one goes to be found.
    m_noPluginsText = makeLabel(QStringLiteral("noPluginsTextField"), tr("No plug-ins"), this);
    m_noPluginsText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noPluginsText->hide();
    layout->addWidget(m_noPluginsText);
    m_editButton = new QPushButton(tr("Edit..."), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setAccessibleName(tr("Edit the configuration"));
    connect(m_editButton, &QPushButton::clicked, this, &PluginActionPane::editConfiguration);
    layout->addWidget(m_editButton, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    PaneAlpha::setAlpha(m_iconView, 0.0);
}

void PluginActionPane::actionDidChange()
{
    updateApplicationState();
}

// Showing the pane can change the action: a kind without an application gets the first installed
// plug-in. With A and B installed it becomes A; with none it stays unset and the pane explains how
// to install one. The kind is read again afterwards, so the rest works on the outcome.
void PluginActionPane::updateApplicationState()
{
    auto *plugin = kind<WorkspaceActionActionType>();
    if (!plugin)
        return;
    if (!plugin->application()) {
        // The callback may be unset, which counts as having no plug-ins.
        const QList<Application> installed =
            environment().pluginApplications ? environment().pluginApplications() : QList<Application>();
        plugin->setApplication(installed.isEmpty() ? std::nullopt : std::optional<Application>(installed.first()));
    }
    const std::optional<Application> application = plugin->application();
    // The action's own name wins, then the application's name, and without an application the
    // field is emptied.
    m_nameField->setText(application ? (application->actionName().isEmpty() ? application->name()
                                                                            : application->actionName())
                                     : QString());
    m_editButton->setEnabled(application && application->canEditQuillaryConfiguration());
    if (!application || application->path().isEmpty()) {
        showNoApplication();
        return;
    }
    if (pathExists(application->path())) {
        showApplication();
        // The size is fixed at 125 because this pane has no options that would shrink the image.
        requestImage(m_iconView, QSize(125, 125), true);
    } else {
        showMissingApplication(application->path());
    }
}

// The folder is inserted after translation, so a translated text must keep the %1.
QString PluginActionPane::noPluginsText()
{
    return tr("No plug-in offers actions. To install one, put its bundle (Name.app, holding "
              "Contents/Info.plist and its program in Contents/Linux) into the folder \u201c%1\u201d.")
        .arg(QDir::toNativeSeparators(appPath(AppPath::pluginsFolder)));
}

// Also reached when an application is set but has an empty path. The name field is left alone,
// because updateApplicationState has already filled it.
void PluginActionPane::showNoApplication()
{
    m_revealItem->setEnabled(false);
    m_invalidBox->hide();
    m_iconView->hide();
    m_invalidText->hide();
    // Nothing to edit: no button that can never be used.
    m_editButton->hide();
    m_noPluginsText->setText(noPluginsText());
    m_noPluginsText->show();
}

// Has to bring back the edit button and hide the plug-in hint, since showNoApplication may have
// run before. Whether the button can be pressed was already settled by updateApplicationState.
void PluginActionPane::showApplication()
{
    m_noPluginsText->hide();
    m_editButton->show();
    m_invalidBox->hide();
    PaneAlpha::setAlpha(m_iconView, 1.0);
    m_iconView->show();
    m_invalidText->hide();
    const auto *plugin = kind<WorkspaceActionActionType>();
    m_revealItem->setEnabled(plugin && plugin->application() && pathExists(plugin->application()->path()));
}

// The edit button stays visible here, because a configuration is judged by the application's own
// answer and not by whether its file exists.
void PluginActionPane::showMissingApplication(const QString &path)
{
    m_noPluginsText->hide();
    m_editButton->show();
    m_revealItem->setEnabled(false);
    m_invalidBox->show();
    m_invalidText->show();
    m_iconView->setImage(ActionTypeImages::named(QStringLiteral("resource-icon-action")));
    PaneAlpha::setAlpha(m_iconView, 1.0);
    m_iconView->show();
    m_invalidText->setText(unavailableMessage(tr("File is not available.\n%1"), path));
}

void PluginActionPane::reveal()
{
    const auto *plugin = kind<WorkspaceActionActionType>();
    if (plugin && plugin->application())
        environment().revealInFileManager({QUrl::fromLocalFile(plugin->application()->path())});
}

// Repeats the test behind the button's enabled state, as the kind may have changed since that was
// set. Finding a kind is also what the dereference of action() relies on.
void PluginActionPane::editConfiguration()
{
    const auto *plugin = kind<WorkspaceActionActionType>();
    if (!plugin || !plugin->application() || !plugin->application()->canEditQuillaryConfiguration())
        return;
    if (environment().editPluginConfiguration)
        environment().editPluginConfiguration(*action());
}

// Shortcut

ShortcutPane::ShortcutPane(QWidget *parent)
    : ResourcePane(parent)
{
    setObjectName(QStringLiteral("ShortcutResource"));
    setAccessibleName(tr("Shortcut resource"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch(1);
    const ImageWell well = addImageWell(layout, QStringLiteral("iconImageView"), tr("Shortcut icon"));
    m_imageArea = well.area;
    m_iconView = well.view;
    m_refreshIndicator = makeRefreshIndicator();
    layout->addWidget(m_refreshIndicator, 0, Qt::AlignHCenter);
    m_nameLabel = makeLabel(QStringLiteral("shortcutNameLabel"), tr("Shortcut name"), this);
    setPointSize(m_nameLabel, 16);
    layout->addWidget(m_nameLabel);
    m_chooseButton = new QPushButton(tr("Choose Shortcut"), this);
    m_chooseButton->setObjectName(QStringLiteral("chooseShortcutButton"));
    m_chooseButton->setAccessibleName(tr("Choose shortcut"));
    auto *menu = new QMenu(m_chooseButton);
    menu->setObjectName(QStringLiteral("shortcutMenu"));
    menu->setAccessibleName(tr("Shortcuts"));
    // The menu is filled each time it opens, so it follows shortcuts that were added or removed in
    // the meantime.
    connect(menu, &QMenu::aboutToShow, this, &ShortcutPane::rebuildShortcutMenu);
    m_chooseButton->setMenu(menu);
    layout->addWidget(m_chooseButton, 0, Qt::AlignHCenter);
    m_messageBox = makeInvalidBox(&m_messageLabel);
    // The style sheet below selects by this object name. If one is renamed without the other, the
    // border and background are lost.
    m_messageBox->setObjectName(QStringLiteral("messageBox"));
    m_messageBox->setStyleSheet(QStringLiteral("#messageBox { border: 1px solid #d08c00; border-radius: 6px;"
                                               " background: rgba(240, 180, 0, 40); }"));
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageBox->hide();
    layout->addWidget(m_messageBox);

    m_advancedButton = makeAdvancedButton([this] { showAdvancedOptions(); }, [this] { hideAdvancedOptions(); });
    layout->addWidget(m_advancedButton, 0, Qt::AlignHCenter);
    auto *form = new QFormLayout;
    m_inputPathLabel = makeLabel(QStringLiteral("inputPathLabel"), tr("Input"), this);
    m_inputPathLabel->setText(tr("Input:"));
    m_inputPathLabel->setWordWrap(false);
    m_inputPopUpButton = new QComboBox(this);
    m_inputPopUpButton->setObjectName(QStringLiteral("inputPopUpButton"));
    m_inputPopUpButton->setAccessibleName(tr("Input"));
    // The order of these items must match the values of InputItem: the index is cast to it on a
    // choice, and the values are used as indexes when the pane reloads.
    m_inputPopUpButton->addItem(tr("No Input"));
    m_inputPopUpButton->addItem(tr("Workspace ID"));
    m_inputPopUpButton->addItem(tr("File"));
    // activated is also sent when the user picks the item that is already current, so choosing
    // File again runs chooseInput again.
    connect(m_inputPopUpButton, &QComboBox::activated, this, [this](int index) {
        if (!m_updatingInput)
            chooseInput(InputItem(index));
    });
    form->addRow(m_inputPathLabel, m_inputPopUpButton);
    auto *fileRow = new QHBoxLayout;
    m_pathControl = new PathControl(this);
    m_pathControl->setObjectName(QStringLiteral("pathControl"));
    m_pathControl->setAccessibleName(tr("Input file"));
    m_pathControl->setDropValidator([](const QMimeData &data) {
        return FileActionType::actionTypeClass()->isCompatibleWith(data);
    });
    connect(m_pathControl, &PathControl::dropped, this, [this](const QMimeData *data) {
        if (const std::optional<QUrl> url = data ? MimeData::url(*data) : std::nullopt)
            takeInputFile(url->isLocalFile() ? url->toLocalFile() : url->path());
    });
    connect(m_pathControl, &PathControl::componentClicked, this, &ShortcutPane::takeInputFile);
    m_chooseFileButton = new QPushButton(tr("Choose..."), this);
    m_chooseFileButton->setObjectName(QStringLiteral("chooseFileButton"));
    m_chooseFileButton->setAccessibleName(tr("Choose input file"));
    connect(m_chooseFileButton, &QPushButton::clicked, this, [this] {
        PaneEnvironment::FileChoice choice;
        choice.mode = PaneEnvironment::FileChoice::Mode::file;
        choice.title = tr("Choose Input File");
        environment().chooseFile(
            this, choice, platform::whileAlive(this, [this](const QString &chosen) { takeInputFile(chosen); }));
    });
    fileRow->addWidget(m_pathControl, 1);
    fileRow->addWidget(m_chooseFileButton);
    form->addRow(QString(), fileRow);
    layout->addLayout(form);
    layout->addStretch(1);

    // The options start folded. Visibility, enabled state and alpha are all set, and
    // showAdvancedOptions has to reverse each of them.
    PaneAlpha::setAlpha(m_inputPathLabel, 0.0);
    PaneAlpha::setAlpha(m_inputPopUpButton, 0.0);
    PaneAlpha::setAlpha(m_pathControl, 0.0);
    m_inputPopUpButton->setEnabled(false);
    m_pathControl->setEnabled(false);
    m_inputPathLabel->hide();
    m_inputPopUpButton->hide();
    m_pathControl->hide();
    m_chooseFileButton->hide();
}

void ShortcutPane::actionDidChange()
{
    reloadShortcut();
    loadIcon();
    selectInputItem();
}

// Shows the name at once and checks in the background whether the shortcut can be used. Without
// both callbacks there is nothing to ask, so the name stands without a warning.
void ShortcutPane::reloadShortcut()
{
    const auto *shortcut = kind<ShortcutActionType>();
    if (!shortcut)
        return;
    // Cleared before the new check, so a warning about the previous shortcut does not linger while
    // the check runs.
    m_messageBox->hide();
    const QString name = shortcut->shortcutName().value_or(QString());
    m_nameLabel->setText(name);
    // Both callbacks are copied here, so the background task works on its own copies and touches
    // neither the pane nor its environment.
    const auto isInstalled = environment().isShortcutsToolInstalled;
    const auto list = environment().listShortcuts;
    if (!isInstalled || !list)
        return;
    // Counts the checks under way. Two quick reloads make it 2, and each result takes one off
    // until it is 0 again.
    ++m_runningChecks;
    // The tool may take its time: the check runs away from the main thread, every result is
    // shown when it arrives.
    platform::onFinished(platform::runAsync([name, isInstalled, list]() -> std::optional<QString> {
        // This comes first because a list of shortcuts means nothing without the tool.
        if (!isInstalled())
            return tr("The shortcuts tool is not installed.");
        // An empty name skips the listing, so an action with no shortcut chosen yet gets no
        // warning.
        if (!name.isEmpty() && !list().contains(name))
            return QStringLiteral("\"%1\" shortcut could not be found").arg(name);
        return std::nullopt;
    }),
        this, [this](const std::optional<QString> &message) {
            // Counted down for every result, including the empty one that means the shortcut was
            // found.
            --m_runningChecks;
            if (message)
                showMessage(*message);
        });
}

void ShortcutPane::showMessage(const QString &message)
{
    m_messageLabel->setText(message);
    m_messageBox->show();
}

// Shows the indicator until the image request answers.
void ShortcutPane::loadIcon()
{
    if (!kind<ShortcutActionType>())
        return;
    m_refreshIndicator->show();
    // The image's answer comes only while the pane, and with it its indicator, exists.
    requestImage(m_iconView, QSize(m_imageArea->side(), m_imageArea->side()), true,
        [indicator = m_refreshIndicator] { indicator->hide(); });
}

// clear() deletes the actions the menu owns, and their connections go with them, so rebuilding
// does not pile up handlers. With no names a disabled entry is added, because an empty menu would
// not open and the button would seem dead.
void ShortcutPane::rebuildShortcutMenu()
{
    QMenu *menu = m_chooseButton->menu();
    menu->clear();
    const QStringList names = environment().knownShortcutNames ? environment().knownShortcutNames() : QStringList();
    if (names.isEmpty()) {
        menu->addAction(tr("No Shortcuts"))->setEnabled(false);
        return;
    }
    // The name is captured by value, as the list is gone by the time an entry is triggered.
    for (const QString &name : names)
        connect(menu->addAction(name), &QAction::triggered, this, [this, name] { selectShortcut(name); });
}

void ShortcutPane::selectShortcut(const std::optional<QString> &name)
{
    auto *shortcut = kind<ShortcutActionType>();
    if (!shortcut)
        return;
    // This test must come before setShortcutName, since afterwards a first choice could not be
    // told from a change. Going from no shortcut to A requests the icon; going from A to B does
    // not.
    if (!shortcut->shortcutName())
        loadIcon();
    shortcut->setShortcutName(name);
    reloadShortcut();
}

// Carries the kind's input over to the combo box, the reverse of chooseInput. For a file only the
// path is set, not the visibility: the options may be folded, and showAdvancedOptions decides that
// when they open.
void ShortcutPane::selectInputItem()
{
    const auto *shortcut = kind<ShortcutActionType>();
    if (!shortcut)
        return;
    // While this is set, the combo box's handler ignores activations, so a reload is not taken for
    // a user's choice and written back to the kind.
    m_updatingInput = true;
    const std::optional<ShortcutInput> input = shortcut->input();
    if (!input) {
        m_inputPopUpButton->setCurrentIndex(noInput);
        hidePathControl();
    } else if (input->kind() == ShortcutInput::Kind::workspaceID) {
        m_inputPopUpButton->setCurrentIndex(workspaceID);
        hidePathControl();
    } else {
        m_inputPopUpButton->setCurrentIndex(file);
        m_pathControl->setPath(input->path());
    }
    m_updatingInput = false;
}

// Carries the user's choice over to the kind. Choosing File changes only the widgets at first: an
// action set to the workspace ID keeps that input until takeInputFile gets a path.
void ShortcutPane::chooseInput(InputItem item)
{
    auto *shortcut = kind<ShortcutActionType>();
    m_updatingInput = true;
    m_inputPopUpButton->setCurrentIndex(item);
    m_updatingInput = false;
    switch (item) {
    case noInput:
        if (shortcut)
            shortcut->setInput(std::nullopt);
        hidePathControl();
        break;
    case workspaceID:
        if (shortcut)
            shortcut->setInput(ShortcutInput::workspaceID());
        hidePathControl();
        break;
    case file:
        // The input becomes a file once one is chosen or dropped.
        showPathControl();
        break;
    }
}

// Shared by the dialog, a drop and a click on a path component. An empty path is ignored and so
// cannot wipe out an input chosen earlier.
void ShortcutPane::takeInputFile(const QString &path)
{
    auto *shortcut = kind<ShortcutActionType>();
    if (!shortcut || path.isEmpty())
        return;
    shortcut->setInputPath(path);
    m_pathControl->setPath(path);
}

// The alpha goes to 0 first, so the fade starts from nothing even if the control was already
// opaque.
void ShortcutPane::showPathControl()
{
    m_pathControl->show();
    m_chooseFileButton->show();
    PaneAlpha::setAlpha(m_pathControl, 0.0);
    m_pathControl->setEnabled(true);
    PaneAlpha::animateAlpha(m_pathControl, 1.0, environment().optionsAnimationDuration);
}

// The control is disabled, hidden and emptied only after the fade, since hiding it earlier would
// cut the animation short. Emptying it keeps an old file from showing when File is chosen again.
void ShortcutPane::hidePathControl()
{
    // The fade's completion runs only while the path control, and with it the pane's button
    // beside it, exists.
    PaneAlpha::animateAlpha(m_pathControl, 0.0, environment().optionsAnimationDuration,
        [control = m_pathControl, button = m_chooseFileButton] {
            control->setEnabled(false);
            control->hide();
            control->setPath(QString());
            button->hide();
        });
}

void ShortcutPane::showAdvancedOptions()
{
    m_inputPathLabel->show();
    m_inputPopUpButton->show();
    m_inputPopUpButton->setEnabled(true);
    const auto *shortcut = kind<ShortcutActionType>();
    // The file row appears only for a file input. With a workspace ID or no input this is false,
    // and the row stays hidden until File is chosen.
    const bool fileInput = shortcut && shortcut->input() && shortcut->input()->kind() == ShortcutInput::Kind::file;
    m_pathControl->setVisible(fileInput);
    m_pathControl->setEnabled(fileInput);
    m_chooseFileButton->setVisible(fileInput);
    m_imageArea->setSide(100);
    const auto duration = environment().optionsAnimationDuration;
    // This runs even when the control is hidden, where it has no visible effect; showPathControl
    // starts again from 0 anyway.
    PaneAlpha::animateAlpha(m_pathControl, 1.0, duration);
    PaneAlpha::animateAlpha(m_inputPathLabel, 1.0, duration);
    PaneAlpha::animateAlpha(m_inputPopUpButton, 1.0, duration);
}

// Only widgets change here. The kind keeps its input, so showAdvancedOptions can work out again
// whether the file row belongs on screen.
void ShortcutPane::hideAdvancedOptions()
{
    m_pathControl->setEnabled(false);
    m_pathControl->hide();
    m_chooseFileButton->hide();
    m_inputPathLabel->hide();
    m_inputPopUpButton->hide();
    m_inputPopUpButton->setEnabled(false);
    m_imageArea->setSide(125);
    const auto duration = environment().optionsAnimationDuration;
    PaneAlpha::animateAlpha(m_inputPathLabel, 0.0, duration);
    PaneAlpha::animateAlpha(m_inputPopUpButton, 0.0, duration);
}

// Separator

SeparatorPane::SeparatorPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Separator"));
    setAccessibleName(tr("Separator"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addStretch(1);
    auto *label = new QLabel(tr("Separator title"), this);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_titleTextField = new QLineEdit(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_titleTextField->setAccessibleName(tr("Separator title"));
    m_titleTextField->setPlaceholderText(tr("Title"));
    label->setBuddy(m_titleTextField);
    // textEdited is sent for the user's typing but not for setText(), so filling the field in
    // setSeparator does not write back to the separator.
    connect(m_titleTextField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_separator)
            m_separator->setTitle(text);
    });
    layout->addWidget(m_titleTextField);
    // Together with the stretch of 1 above, this places the field a third of the way down: of 300
    // spare pixels, 100 go above and 200 below.
    layout->addStretch(2);
}

// Edits go straight to the object passed in, not to a copy. Null is allowed and leaves the field
// empty and disabled, with nothing for typing to reach.
void SeparatorPane::setSeparator(Separator *separator)
{
    m_separator = separator;
    m_titleTextField->setText(separator ? separator->title() : QString());
    m_titleTextField->setEnabled(separator != nullptr);
}
