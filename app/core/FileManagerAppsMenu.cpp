#include "app/core/FileManagerAppsMenu.h"

#include "app/core/PlainText.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/Application.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "platform/Async.h"
#include "platform/DesktopApplication.h"
#include "platform/StandardDirectories.h"

#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>

namespace {

constexpr int iconSize = 20;

QIcon blankIcon(int width, int height)
{
    QPixmap pixmap(qMax(width, 1), height);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

QIcon itemIcon(const Application &application)
{
    const QPixmap pixmap = application.icon().pixmap(iconSize, iconSize);
    return pixmap.isNull() ? blankIcon(iconSize, iconSize) : QIcon(pixmap);
}

// The user's own choice; empty for the desktop's own.
QString storedChoice()
{
    return QuillaryDefaults::userStringValue(QuillaryDefaultsKey::defaultFileManagerAppBundle).value_or(QString());
}

// The applications with the identifier, as the desktop knows them (a desktop-file id).
std::optional<Application> applicationWithIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    const QString desktopId
        = identifier.endsWith(QLatin1String(".desktop")) ? identifier : identifier + QStringLiteral(".desktop");
    return Application::fromDesktopId(desktopId);
}

} // namespace

QString FileManagerAppsMenu::forkLiftBundleIdentifier()
{
    const QString storeEdition = QStringLiteral("com.binarynights.forklift-setapp");
    if (applicationWithIdentifier(storeEdition))
        return storeEdition;
    return QStringLiteral("com.binarynights.ForkLift-3");
}

FileManagerAppsMenu::FileManagerAppsMenu(QWidget *parent)
    : QMenu(parent)
    , m_group(new QActionGroup(this))
{
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Through the group: a menu drops every connection of an action it no longer shows,
    // and the items move out and back in on every rebuild.
    connect(m_group, &QActionGroup::triggered, this, [this](QAction *item) {
        if (item == m_defaultFileManagerItem)
            selectDefaultFileManager();
        else if (item == m_forkLiftItem)
            selectForkLift();
        else
            selectCustomApp();
    });
    m_chooser = [this](std::function<void(const QString &)> chosen) {
        // Over the window the menu belongs to: the menu itself closes as the panel opens.
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        auto *dialog = new QFileDialog(owner, QString(), platform::applicationsFolder());
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(tr("Applications (*.desktop *.app)"));
        connect(dialog, &QDialog::accepted, dialog, [dialog, chosen = std::move(chosen)] {
            if (!dialog->selectedFiles().isEmpty())
                chosen(dialog->selectedFiles().constFirst());
        });
        connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        // The answer comes through the signals: no event loop runs inside the menu's action.
        dialog->open();
    };
    reloadItems();
}

FileManagerAppsMenu::~FileManagerAppsMenu() = default;

QAction *FileManagerAppsMenu::addSelectable(QAction *item)
{
    item->setCheckable(true);
    m_group->addAction(item);
    addAction(item);
    return item;
}

QAction *FileManagerAppsMenu::defaultFileManagerItem()
{
    if (m_defaultFileManagerItem)
        return m_defaultFileManagerItem;
    // The desktop's own file manager, the one that opens folders, shown by its name.
    m_defaultFileManagerItem = new QAction(tr("File Manager"), this);
    m_defaultFileManagerItem->setEnabled(false);
    const auto entry = platform::DesktopApplication::defaultForContentType(QStringLiteral("inode/directory"));
    const auto application = entry ? Application::fromPath(entry->filePath()) : std::nullopt;
    if (application) {
        m_defaultFileManagerItem->setText(application->name());
        m_defaultFileManagerItem->setIcon(itemIcon(*application));
        m_defaultFileManagerItem->setToolTip(plainToolTip(application->path()));
        m_defaultFileManagerItem->setEnabled(true);
    }
    return m_defaultFileManagerItem;
}

QAction *FileManagerAppsMenu::forkLiftItem()
{
    if (m_forkLiftItem)
        return m_forkLiftItem;
    m_forkLiftItem = new QAction(blankIcon(iconSize, iconSize), QStringLiteral("ForkLift 3"), this);
    m_forkLiftItem->setEnabled(false);
    const auto application = applicationWithIdentifier(forkLiftBundleIdentifier());
    if (application && QFileInfo::exists(application->path())) {
        m_forkLiftItem->setIcon(itemIcon(*application));
        m_forkLiftItem->setToolTip(plainToolTip(application->path()));
        m_forkLiftItem->setEnabled(true);
    }
    return m_forkLiftItem;
}

void FileManagerAppsMenu::reloadItems()
{
    for (QAction *item : actions()) {
        removeAction(item);
        if (item != m_defaultFileManagerItem && item != m_forkLiftItem) {
            m_group->removeAction(item);
            item->deleteLater();
        }
    }
    addSelectable(defaultFileManagerItem());
    addSelectable(forkLiftItem());
    addSeparator();
    QAction *custom = addAction(tr("Custom"));
    custom->setEnabled(false);
    connect(custom, &QAction::triggered, this, &FileManagerAppsMenu::chooseApplication);

    const QString stored = storedChoice();
    QAction *chosen = nullptr;
    if (stored.isEmpty()) {
        chosen = defaultFileManagerItem();
    } else if (stored == forkLiftBundleIdentifier()) {
        chosen = forkLiftItem();
    } else {
        const auto application = applicationWithIdentifier(stored);
        QAction *item = application ? makeItem({QUrl::fromLocalFile(application->path())}) : nullptr;
        if (item)
            chosen = addSelectable(item);
        else
            chosen = defaultFileManagerItem();
    }
    QAction *choose = addAction(blankIcon(-1, iconSize), tr("Choose"));
    connect(choose, &QAction::triggered, this, &FileManagerAppsMenu::chooseApplication);

    // Performing the chosen item's action stores the choice (which may rebuild the menu
    // once more, so it comes last). An item without an application only shows as checked.
    chosen->setChecked(true);
    if (chosen->isEnabled())
        chosen->trigger();
}

QAction *FileManagerAppsMenu::makeItem(const QList<QUrl> &applicationUrls)
{
    if (applicationUrls.isEmpty())
        return nullptr;
    const QString path = applicationUrls.first().toLocalFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    const auto application = Application::fromPath(path);
    const QString title = application ? application->name() : QFileInfo(path).completeBaseName();
    auto *item = new QAction(title, this);
    if (application)
        item->setIcon(itemIcon(*application));
    item->setToolTip(plainToolTip(path));
    return item;
}

void FileManagerAppsMenu::select(const std::optional<QString> &identifier)
{
    const QString old = storedChoice();
    if (identifier)
        QuillaryDefaults::setValue(QuillaryDefaultsKey::defaultFileManagerAppBundle, *identifier);
    else
        QuillaryDefaults::removeValue(QuillaryDefaultsKey::defaultFileManagerAppBundle);
    if (old != storedChoice())
        reloadItems();
}

void FileManagerAppsMenu::selectDefaultFileManager()
{
    // No choice of the user's own: the setting follows the desktop.
    select(std::nullopt);
}

void FileManagerAppsMenu::selectForkLift()
{
    select(forkLiftBundleIdentifier());
}

void FileManagerAppsMenu::selectCustomApp()
{
    // The choice was stored when the application was chosen.
}

void FileManagerAppsMenu::chooseApplication()
{
    if (!m_chooser)
        return;
    m_chooser(platform::whileAlive(this, [this](const QString &path) { takeChosenApplication(path); }));
}

void FileManagerAppsMenu::takeChosenApplication(const QString &path)
{
    if (!shouldEnableURL(QUrl::fromLocalFile(path)))
        return;
    const auto application = Application::fromPath(path);
    if (!application || application->identifier().isEmpty())
        return;
    QuillaryDefaults::setValue(QuillaryDefaultsKey::defaultFileManagerAppBundle, application->identifier());
    reloadItems();
}

bool FileManagerAppsMenu::shouldEnableURL(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return false;
    if (info.isDir())
        return true; // folders to move through, and bundles, which are folders
    return info.suffix() == QLatin1String("desktop");
}
