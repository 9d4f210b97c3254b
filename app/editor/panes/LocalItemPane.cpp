/*
 * Shows the one local item of a resource in an editor pane and takes a new one by drop or file
 * dialog. The base class holds the widgets and the whole flow, while the file, folder and terminal
 * panes supply the kind, its path, its texts and its open-with choice through virtual methods. A
 * change of the resource enters at actionDidChange(), which derives the widgets from the stored
 * item. A drop or a dialog answer ends in takeItem(), which writes the path first and then reads
 * it back for the menu, the image and the name. Most kind accessors dereference the kind
 * unchecked, so the base asks hasKind() before using them.
 */
#include "app/editor/panes/LocalItemPane.h"

#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/PathAndText.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/FolderActionType.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "platform/Async.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

LocalItemPane::LocalItemPane(const Outlets &outlets, QWidget *parent)
    : ResourcePane(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);

    // The row keeps a callback rather than calling reveal() here: a virtual call during
    // construction would not reach the derived pane.
    m_revealItem = addRevealMenuRow(layout, [this] { reveal(); });
    // This stretch and the one at the end of the layout share the spare height, which keeps the
    // content vertically centred.
    layout->addStretch(1);

    const ImageWell well = addImageWell(layout, outlets.imageView, tr("Image"), this, outlets.dropWell);
    m_imageArea = well.area;
    m_imageArea->setObjectName(QStringLiteral("imageArea"));
    m_imageArea->setSide(imageSide);
    m_imageView = well.view;
    m_dropWell = well.dropWell;

    m_nameField = makeLabel(outlets.nameField, tr("Name"), this);
    setPointSize(m_nameField, 16);
    layout->addWidget(m_nameField);
    m_dropText = makeLabel(QStringLiteral("dropTextField"), tr("Drop area text"), this);
    setPointSize(m_dropText, 16);
    layout->addWidget(m_dropText);

    // The helper also hands back the label inside the box through the pointer. Box and label are
    // shown and hidden together in updateState().
    m_invalidBox = makeInvalidBox(&m_invalidText);
    m_invalidBox->hide();
    layout->addWidget(m_invalidBox);

    // An empty area for a derived pane's own widgets, placed between the warning and the options.
    // TerminalDirectoryPane puts its label here.
    m_extraArea = new QWidget(this);
    m_extraArea->setObjectName(QStringLiteral("extraArea"));
    auto *extra = new QVBoxLayout(m_extraArea);
    extra->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_extraArea);

    // An empty label means a pane without options. The button and the parts of m_openWith then
    // stay null, which is why the option methods test them before doing anything.
    if (!outlets.openWithLabel.isEmpty()) {
        m_advancedButton = makeAdvancedButton([this] { showAdvancedOptions(); }, [this] { hideAdvancedOptions(); });
        layout->addWidget(m_advancedButton, 0, Qt::AlignHCenter);
        // Offered once there is an item to open.
        m_advancedButton->hide();

        m_openWith = addOpenWithRow(layout, outlets.openWithLabel, this);
        m_openWith.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addStretch(1);

    // Image and name start invisible, so nothing blank shows before updateState() or
    // showChosenItem() raises their alpha to 1.
    PaneAlpha::setAlpha(m_imageView, 0.0);
    PaneAlpha::setAlpha(m_nameField, 0.0);
}

// The state comes first because it decides whether there is an item and shows the button; the menu
// and the button's font then follow the stored application.
void LocalItemPane::actionDidChange()
{
    updateState();
    reloadApplicationMenu();
    updateAdvancedButton();
}

// Derives the widgets from the resource in one of three states: no item (drop well and its text),
// item present (image and name), item gone (placeholder image, name and warning). Without a kind
// nothing is touched and didUpdateState() is not called; both other exits call it.
void LocalItemPane::updateState()
{
    if (!hasKind())
        return;
    if (!hasPathBookmark()) {
        m_imageView->hide();
        m_nameField->hide();
        m_dropText->show();
        m_dropWell->show();
        // showChosenItem() fades the well and its text to alpha 0, so show() alone would leave
        // them invisible when the pane returns to the empty state.
        PaneAlpha::setAlpha(m_dropWell, 1.0);
        PaneAlpha::setAlpha(m_dropText, 1.0);
        didUpdateState();
        return;
    }
    const QString path = itemPath();
    const bool exists = pathExists(path);
    PaneAlpha::setAlpha(m_imageView, 1.0);
    PaneAlpha::setAlpha(m_nameField, 1.0);
    m_imageView->show();
    m_nameField->show();
    m_dropText->hide();
    m_dropWell->hide();
    // fileName() is empty for a path ending in a slash, so the root folder "/" shows as "/"
    // instead of a blank name, while "/srv/music" shows as "music".
    m_nameField->setText(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
    m_nameField->setToolTip(path);
    if (exists) {
        m_invalidText->clear();
        loadItemImage(true);
    } else {
        m_imageView->setImage(ActionTypeImages::named(QStringLiteral("no-resource")));
        // The warning names the last path the kind recorded, which is read separately from the
        // path tested above.
        m_invalidText->setText(unavailableMessage(unavailableFormat(), lastAvailablePath()));
    }
    m_revealItem->setEnabled(exists);
    if (m_advancedButton) {
        m_advancedButton->setEnabled(exists);
        m_advancedButton->setVisible(exists);
    }
    m_invalidText->setVisible(!exists);
    m_invalidBox->setVisible(!exists);
    didUpdateState();
}

// Asks for a square image at the side the area has at this moment: 125 with the options hidden,
// 100 with them shown, or a value between while animateImageSide() is running.
void LocalItemPane::loadItemImage(bool force)
{
    const int side = m_imageArea->side();
    requestImage(m_imageView, QSize(side, side), force);
}

// Refills the open-with menu for the current item, then selects the stored application. It does
// nothing for a pane without a menu or an item without a path, and a false from
// fillApplicationMenu() skips the selection.
void LocalItemPane::reloadApplicationMenu()
{
    if (!m_openWith.menu || !hasKind())
        return;
    const QString path = itemPath();
    if (path.isEmpty())
        return;
    if (!fillApplicationMenu(*m_openWith.menu, QUrl::fromLocalFile(path)))
        return;
    // Reports the stored choice back, as the user's choice would be.
    m_openWith.menu->select(chosenApplication());
}

// The button's font tells whether an application was chosen, so the choice can be noticed while
// the options are closed.
void LocalItemPane::updateAdvancedButton()
{
    if (!m_advancedButton || !hasKind())
        return;
    setOptionsFont(m_advancedButton, chosenApplication().has_value());
}

// Called by the menu for a user's choice and also for the selection made in
// reloadApplicationMenu(), which writes the stored value back unchanged. It must not refill the
// menu, or the two would call each other without end.
void LocalItemPane::didSelect(const std::optional<Application> &application)
{
    if (!hasKind())
        return;
    setChosenApplication(application);
    updateAdvancedButton();
}

// Makes room for the open-with row by shrinking the image from 125 to 100 and the texts from 16 to
// 14 points. hideAdvancedOptions() restores the same values.
void LocalItemPane::showAdvancedOptions()
{
    if (!m_openWith.button)
        return;
    setOpenWithShown(m_openWith, true);
    animateImageSide(smallImageSide);
    setPointSize(m_dropText, 14);
    setPointSize(m_nameField, 14);
}

void LocalItemPane::hideAdvancedOptions()
{
    if (!m_openWith.button)
        return;
    setOpenWithShown(m_openWith, false);
    animateImageSide(imageSide);
    setPointSize(m_dropText, 16);
    setPointSize(m_nameField, 16);
}

// Moves the image area to the given side. It starts from the current side, so a toggle halfway, at
// 112 for example, turns back from 112 without a jump.
void LocalItemPane::animateImageSide(int side)
{
    const auto duration = environment().optionsAnimationDuration;
    // No pointer to a running animation is kept, so it is found as a child of the area. Left
    // running, it would set the side against the new one. Only direct children are searched, which
    // leaves animations deeper in the area alone.
    for (auto *running : m_imageArea->findChildren<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly))
        running->stop();
    // A duration of zero or less turns the animation off, and the final side is set before the
    // method returns.
    if (duration.count() <= 0) {
        m_imageArea->setSide(side);
        return;
    }
    auto *animation = new QVariantAnimation(m_imageArea);
    animation->setStartValue(m_imageArea->side());
    animation->setEndValue(side);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(QEasingCurve::InQuad);
    // The area is the animation's parent and the context of both connections, so neither callback
    // can run after the area is destroyed.
    OverlayWidget *area = m_imageArea;
    connect(animation, &QVariantAnimation::valueChanged, area, [area](const QVariant &value) {
        area->setSide(value.toInt());
    });
    // The end value stands even when the animation is stopped early by the next toggle.
    connect(animation, &QVariantAnimation::finished, area, [area, side] { area->setSide(side); });
    // The animation deletes itself on reaching its end and also when stop() is called above, so
    // repeated toggles do not pile up objects.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The common end of a drop and of a dialog choice. The path must be stored first, because the menu
// and showChosenItem() read it back through itemPath(). The rename comes last and concerns a
// resource still carrying its default name.
void LocalItemPane::takeItem(const std::optional<QUrl> &url)
{
    if (!url || !hasKind())
        return;
    // A URL without the file scheme, such as plain "/srv/a.txt", is not a local file for QUrl, so
    // its path part is used instead.
    const QString path = url->isLocalFile() ? url->toLocalFile() : url->path();
    setItemPath(path);
    reloadApplicationMenu();
    showChosenItem();
    renameIfDefault(nameFor(*url));
}

// Switches from the well to the new item with a fade. Unlike updateState(), which hides the well
// at once when there is an item, this keeps it shown while its alpha runs to 0.
void LocalItemPane::showChosenItem()
{
    m_imageView->show();
    m_nameField->show();
    m_dropWell->show();
    m_dropText->show();
    PaneAlpha::setAlpha(m_imageView, 1.0);
    PaneAlpha::setAlpha(m_nameField, 1.0);
    const QString path = itemPath();
    m_nameField->setText(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
    m_nameField->setToolTip(path);
    loadItemImage(true);
    // The well stays shown at alpha 0 and still takes drops.
    PaneAlpha::animateAlpha(m_dropWell, 0.0, fadeDuration());
    PaneAlpha::animateAlpha(m_dropText, 0.0, fadeDuration());
    m_imageView->raise();
    // Raised after the image so that it lies on top; otherwise the image would cover it and
    // receive the drops and clicks.
    m_dropWell->raise();
}

// Accepts a drag only if the kind's class finds the data compatible and it holds exactly one URL.
// Two files dragged together are refused, since the resource keeps a single item.
bool LocalItemPane::canAcceptDrop(DraggableImageView *, const QDropEvent &drag)
{
    const ActionTypePointer kind = actionKind();
    if (!kind || !hasKind() || !drag.mimeData())
        return false;
    const auto kindClass = ActionTypeStore().actionTypeClass(kind->identifier());
    return kindClass && kindClass->isCompatibleWith(*drag.mimeData())
        && MimeData::urls(*drag.mimeData()).size() == 1;
}

void LocalItemPane::performDrop(DraggableImageView *, const QMimeData *mimeData)
{
    if (!mimeData)
        return;
    // Data without a usable URL gives no value here, and takeItem() ignores that.
    takeItem(MimeData::url(*mimeData));
}

void LocalItemPane::imageViewClicked(DraggableImageView *)
{
    if (!hasKind() || !environment().chooseFile)
        return;
    environment().chooseFile(this, fileChoice(), platform::whileAlive(this, [this](const QString &path) {
        // Checked again when the answer arrives, because the pane's resource can have changed
        // while the dialog was open.
        if (hasKind() && acceptsChosenPath(path))
            takeItem(QUrl::fromLocalFile(path));
    }));
}

// File

FilePane::FilePane(QWidget *parent)
    : LocalItemPane({QStringLiteral("fileImageView"), QStringLiteral("fileNameTextField"),
                        QStringLiteral("dragAndDropFileImageView"), QStringLiteral("launchTextLabel")},
          parent)
{
    setObjectName(QStringLiteral("FileAction"));
    setAccessibleName(tr("File resource"));
    m_dropText->setText(tr("Drop a file here, or click to choose one"));
}

// True only while the resource is of the file kind; the accessors below rely on it and do not test
// for null themselves.
bool FilePane::hasKind() const
{
    return kind<FileActionType>() != nullptr;
}

QString FilePane::itemPath() const
{
    return kind<FileActionType>()->path();
}

bool FilePane::hasPathBookmark() const
{
    return kind<FileActionType>()->pathBookmark().has_value();
}

QString FilePane::lastAvailablePath() const
{
    return kind<FileActionType>()->lastAvailablePath().value_or(QString());
}

void FilePane::setItemPath(const QString &path)
{
    kind<FileActionType>()->setPath(path);
}

QString FilePane::unavailableFormat() const
{
    return tr("File is not available.\n%1");
}

PaneEnvironment::FileChoice FilePane::fileChoice() const
{
    PaneEnvironment::FileChoice choice;
    choice.mode = PaneEnvironment::FileChoice::Mode::file;
    choice.title = tr("Choose File");
    // The dialog filters by the same test that acceptsChosenPath() applies to its answer, so the
    // two must stay in step.
    choice.accepts = [](const QString &path) { return FileActionType::isOpenableFileURL(QUrl::fromLocalFile(path)); };
    return choice;
}

// Judges a path from the file dialog and shows an alert when refusing it. Drops do not pass
// through here; canAcceptDrop() judges those.
bool FilePane::acceptsChosenPath(const QString &path)
{
    if (FileActionType::isOpenableFileURL(QUrl::fromLocalFile(path)))
        return true;
    if (environment().showAlert)
        environment().showAlert(this, tr("Chosen resource cannot be added to your workspace"), QString());
    return false;
}

QString FilePane::nameFor(const QUrl &url) const
{
    // Drops only the last extension: "report.final.pdf" gives the name "report.final".
    return QFileInfo(url.isLocalFile() ? url.toLocalFile() : url.path()).completeBaseName();
}

void FilePane::reveal()
{
    if (const auto *file = kind<FileActionType>(); file && !file->path().isEmpty())
        environment().revealInFileManager({QUrl::fromLocalFile(file->path())});
}

std::optional<Application> FilePane::chosenApplication() const
{
    const auto *file = kind<FileActionType>();
    return file ? file->application() : std::nullopt;
}

void FilePane::setChosenApplication(const std::optional<Application> &application)
{
    if (auto *file = kind<FileActionType>())
        file->setApplication(application);
}

// The default application is settled before the menu is touched, so either early return leaves the
// previous entries in place.
bool FilePane::fillApplicationMenu(ApplicationMenu &menu, const QUrl &itemURL)
{
    const Result<QUrl> defaultURL = ApplicationController(itemURL).defaultApplicationURL();
    if (!defaultURL)
        return false;
    const std::optional<Application> defaultApplication = Application::fromUrl(*defaultURL);
    if (!defaultApplication)
        return false;
    menu.reloadApplications(itemURL);
    menu.insertDefaultItem(*defaultApplication);
    return true;
}

// Folder

FolderPane::FolderPane(QWidget *parent)
    : LocalItemPane({QStringLiteral("folderImageView"), QStringLiteral("folderNameTextField"),
                        QStringLiteral("dragAndDropImageView"), QStringLiteral("openWithTextLabel")},
          parent)
{
    setObjectName(QStringLiteral("FolderAction"));
    setAccessibleName(tr("Folder resource"));
    m_dropText->setText(tr("Drop a folder here, or click to choose one"));
    // reveal() opens the folder itself here instead of showing it inside its parent, so the row's
    // text says so.
    m_revealItem->setText(tr("Open Folder"));
}

bool FolderPane::hasKind() const
{
    return kind<FolderActionType>() != nullptr;
}

QString FolderPane::itemPath() const
{
    return kind<FolderActionType>()->path();
}

bool FolderPane::hasPathBookmark() const
{
    return kind<FolderActionType>()->pathBookmark().has_value();
}

QString FolderPane::lastAvailablePath() const
{
    return kind<FolderActionType>()->lastAvailablePath().value_or(QString());
}

void FolderPane::setItemPath(const QString &path)
{
    kind<FolderActionType>()->setPath(path);
}

QString FolderPane::unavailableFormat() const
{
    return tr("Folder is not available.\n%1");
}

// No filter is set, and the base acceptsChosenPath() agrees to everything, so each folder the
// dialog returns is taken.
PaneEnvironment::FileChoice FolderPane::fileChoice() const
{
    PaneEnvironment::FileChoice choice;
    choice.mode = PaneEnvironment::FileChoice::Mode::folder;
    choice.title = tr("Choose Folder");
    return choice;
}

// Trailing slashes are cut first, as the part after the last slash would otherwise be empty:
// "/srv/music/" becomes "/srv/music" and gives "music". The loop stops at one character, so "/"
// remains and is itself the name.
QString FolderPane::nameFor(const QUrl &url) const
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.section(QLatin1Char('/'), -1).isEmpty() ? trimmed : trimmed.section(QLatin1Char('/'), -1);
}

void FolderPane::reveal()
{
    if (const auto *folder = kind<FolderActionType>(); folder && !folder->path().isEmpty())
        environment().openURL(QUrl::fromLocalFile(folder->path()));
}

std::optional<Application> FolderPane::chosenApplication() const
{
    const auto *folder = kind<FolderActionType>();
    return folder ? folder->application() : std::nullopt;
}

void FolderPane::setChosenApplication(const std::optional<Application> &application)
{
    if (auto *folder = kind<FolderActionType>())
        folder->setApplication(application);
}

// Prefers the default file manager and falls back to the default application for the folder's URL.
// The list is reloaded in either case, unlike in FilePane, where a missing default leaves the menu
// untouched.
bool FolderPane::fillApplicationMenu(ApplicationMenu &menu, const QUrl &itemURL)
{
    std::optional<Application> defaultApplication = QuillaryDefaultAppManager::defaultFileManager();
    if (!defaultApplication) {
        const Result<QUrl> defaultURL = ApplicationController(itemURL).defaultApplicationURL();
        if (defaultURL)
            defaultApplication = Application::fromUrl(*defaultURL);
    }
    menu.reloadFolderApplications(itemURL);
    // Without a default the menu lists the applications alone, and nothing is selected.
    if (!defaultApplication)
        return false;
    menu.insertDefaultItem(*defaultApplication);
    return true;
}

// Terminal directory

TerminalDirectoryPane::TerminalDirectoryPane(QWidget *parent)
    : LocalItemPane({QStringLiteral("folderImageView"), QStringLiteral("folderNameTextField"),
                        QStringLiteral("dragAndDropImageView"), QString()},
          parent)
{
    setObjectName(QStringLiteral("TerminalDirectoryAction"));
    setAccessibleName(tr("Terminal resource"));
    m_dropText->setText(tr("Drop a folder here, or click to choose one"));
    m_revealItem->setText(tr("Open Folder"));
    m_terminalLabel = makeLabel(QStringLiteral("terminalTextField"), tr("Terminal"), m_extraArea);
    // The base constructor has already given the extra area its layout, so the label can be added
    // directly.
    m_extraArea->layout()->addWidget(m_terminalLabel);
    // The terminal is the settings' choice for every terminal resource: a new choice there
    // shows here at once, its name and (through the preview) its icon.
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::valueChanged, this,
        [this](const QString &key) {
            // Other settings are ignored. updateState() reaches the label through
            // didUpdateState(), and does nothing while the pane has no kind.
            if (key == QuillaryDefaultAppManager::terminalSettingKey())
                updateState();
        });
}

bool TerminalDirectoryPane::hasKind() const
{
    return kind<TerminalDirectoryActionType>() != nullptr;
}

QString TerminalDirectoryPane::itemPath() const
{
    return kind<TerminalDirectoryActionType>()->path();
}

// An empty bookmark counts as no item here, so the drop well is shown; the file and folder panes
// test only whether a bookmark is present.
bool TerminalDirectoryPane::hasPathBookmark() const
{
    const std::optional<QString> bookmark = kind<TerminalDirectoryActionType>()->pathBookmark();
    return bookmark && !bookmark->isEmpty();
}

QString TerminalDirectoryPane::lastAvailablePath() const
{
    return kind<TerminalDirectoryActionType>()->lastAvailablePath().value_or(QString());
}

void TerminalDirectoryPane::setItemPath(const QString &path)
{
    kind<TerminalDirectoryActionType>()->setPath(path);
}

QString TerminalDirectoryPane::unavailableFormat() const
{
    return tr("Folder is not available.\n%1");
}

PaneEnvironment::FileChoice TerminalDirectoryPane::fileChoice() const
{
    PaneEnvironment::FileChoice choice;
    choice.mode = PaneEnvironment::FileChoice::Mode::folder;
    choice.title = tr("Choose Folder");
    return choice;
}

QString TerminalDirectoryPane::nameFor(const QUrl &url) const
{
    return TerminalDirectoryActionType::title(url);
}

void TerminalDirectoryPane::reveal()
{
    if (const auto *terminal = kind<TerminalDirectoryActionType>(); terminal && !terminal->path().isEmpty())
        environment().openURL(QUrl::fromLocalFile(terminal->path()));
}

// Runs at the end of updateState() with or without a folder, so the terminal's name also shows
// beside the empty drop well.
void TerminalDirectoryPane::didUpdateState()
{
    // The terminal is the program's setting, the same for every terminal resource.
    const std::optional<Application> terminal = QuillaryDefaultAppManager::defaultTerminal();
    m_terminalLabel->setText(terminal ? tr("Opens in %1").arg(terminal->name()) : tr("No terminal application found"));
}
