#include "app/editor/panes/PaneEnvironment.h"

#include "app/core/AlertPresenter.h"
#include "app/core/App.h"
#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "app/resources/previews/PreviewController.h"
#include "platform/FileManagerReveal.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

namespace {

// Hears the preview controller's notices for the owner: a notice without a requester for a
// website kind is a favicon that the refresh stored. A child of the owner, so it goes with it;
// the controller holds its delegates weakly.
class FaviconUpdateListener : public QObject, public PreviewControllerDelegate
{
public:
    FaviconUpdateListener(QObject *owner, std::function<void()> onUpdate)
        : QObject(owner)
        , m_onUpdate(std::move(onUpdate))
    { }

    void previewControllerDidStartPreview(PreviewController &, const ActionTypePointer &, QObject *) override { }
    void previewControllerDidFinishPreview(
        PreviewController &, const ActionTypePointer &kind, QObject *requester) override
    {
        if (!requester && dynamic_cast<const WebsiteAddressActionType *>(kind.get()) && m_onUpdate)
            m_onUpdate();
    }

private:
    std::function<void()> m_onUpdate;
};

// Greys out nothing but hides the files the choice does not take; folders stay, so the user
// can move through them.
class AcceptingProxyModel : public QSortFilterProxyModel
{
public:
    explicit AcceptingProxyModel(std::function<bool(const QString &)> accepts, QObject *parent)
        : QSortFilterProxyModel(parent)
        , m_accepts(std::move(accepts))
    { }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        const auto *model = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!model)
            return true;
        const QModelIndex index = model->index(sourceRow, 0, sourceParent);
        const QFileInfo info = model->fileInfo(index);
        if (info.isDir())
            return true;
        return m_accepts(info.absoluteFilePath());
    }

private:
    std::function<bool(const QString &)> m_accepts;
};

// The folder the user last chose in, for the next dialog that names none.
QString &lastChosenFolder()
{
    static QString folder;
    return folder;
}

void openFileDialog(QWidget *parent, const PaneEnvironment::FileChoice &choice, PaneEnvironment::ChosenPath chosen)
{
    QString start = choice.startFolder;
    if (start.isEmpty() && QFileInfo(lastChosenFolder()).isDir())
        start = lastChosenFolder();
    if (start.isEmpty())
        start = QDir::homePath();
    auto *dialog = new QFileDialog(parent, choice.title, start);
    // The filter below needs Qt's own dialog: a portal or native dialog takes no proxy model.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (choice.mode == PaneEnvironment::FileChoice::Mode::folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        if (!choice.nameFilters.isEmpty())
            dialog->setNameFilters(choice.nameFilters);
        if (choice.accepts)
            dialog->setProxyModel(new AcceptingProxyModel(choice.accepts, dialog));
    }
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, chosen = std::move(chosen)] {
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty())
            return;
        lastChosenFolder() = dialog->directory().absolutePath();
        if (chosen)
            chosen(files.constFirst());
    });
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Window-modal over the pane's window; the answer comes through the signals above, so
    // nothing runs inside a nested event loop while the dialog is up.
    dialog->open();
}

PaneEnvironment &sharedStorage()
{
    static PaneEnvironment environment = PaneEnvironment::standard();
    return environment;
}

} // namespace

PaneEnvironment PaneEnvironment::standard()
{
    PaneEnvironment environment;
    environment.loadPreview = [](const ActionTypePointer &kind, QObject *requester, const QSizeF &size, bool force,
                                  ImageCompletion completion) {
        PreviewController::shared()->loadPreview(kind, requester, size, force, std::move(completion));
    };
    environment.chooseFile = openFileDialog;
    environment.revealInFileManager = [](const QList<QUrl> &urls) { platform::FileManagerReveal::showItems(urls); };
    environment.openURL = [](const QUrl &url) { (void)platform::UrlOpener::open(url); };
    environment.showAlert = [](QWidget *, const QString &message, const QString &informativeText) {
        AlertPresenter::shared().runModal(Alert {message, informativeText, {}, Alert::Style::warning});
    };
    environment.focusResourceList = [] { App::shared().editorFocusController().focusResourceList(); };
    environment.editPluginConfiguration = [](Action &resource) {
        // The application object runs plug-ins for shared resources: find this one's.
        for (const WorkspacePointer &workspace : WorkspaceStore::shared().workspaces()) {
            for (const WorkspaceElementPointer &element : workspace->elements()) {
                if (element.get() == &resource) {
                    App::shared().editPluginAction(element);
                    return;
                }
            }
        }
    };
    environment.pluginApplications = [] { return PluginApplicationsStore::shared().applications(); };
    environment.observeFaviconUpdates = [](QObject *owner, std::function<void()> onUpdate) {
        auto *listener = new FaviconUpdateListener(owner, std::move(onUpdate));
        PreviewController::shared()->delegates().add(static_cast<PreviewControllerDelegate *>(listener));
    };
    environment.isShortcutsToolInstalled = [] { return ShortcutsManager().isShortcutsAppInstalled(); };
    environment.listShortcuts = [] { return ShortcutsManager().listShortcuts(); };
    environment.knownShortcutNames = [] {
        QStringList names;
        for (const ShortcutFolder &folder : ShortcutsManager::shortcutFolders()) {
            for (const QString &name : folder.shortcuts) {
                if (!names.contains(name))
                    names.append(name);
            }
        }
        return names;
    };
    return environment;
}

PaneEnvironment &PaneEnvironment::shared()
{
    return sharedStorage();
}

void PaneEnvironment::resetShared()
{
    sharedStorage() = standard();
}

QStringList PaneEnvironment::applicationFolders()
{
    QStringList folders;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    // The system's folders: XDG_DATA_DIRS' "applications" (ApplicationsLocation gives the
    // user's own first and may leave these out).
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir(data).filePath(QStringLiteral("applications"));
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}
