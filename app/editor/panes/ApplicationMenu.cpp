/*
 * Builds a menu of applications and reports the chosen one to a delegate, with a button that
 * mirrors the choice. Each rebuild throws away the entries and starts again from a list without
 * duplicates, after which the pane adds the default entry and selects the stored application. A
 * click, select() and a file picked through "Other..." all end in performDidClickApplication(),
 * which sets the check marks, emits the signal and calls the delegate. An entry missing from
 * m_itemApplications stands for no application, which the delegate reads as the default.
 */
#include "app/editor/panes/ApplicationMenu.h"

#include "app/editor/panes/PaneEnvironment.h"
#include "app/resources/ApplicationController.h"
#include "platform/Async.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int itemIconSize = 20;

// Two applications are the same when their paths are equal; the first one wins, so the look-up's
// order is kept. Equal names with different paths both stay.
QList<Application> withoutDuplicates(const QList<Application> &applications)
{
    QList<Application> unique;
    QStringList paths;
    for (const Application &application : applications) {
        if (paths.contains(application.path()))
            continue;
        paths.append(application.path());
        unique.append(application);
    }
    return unique;
}

} // namespace

ApplicationMenu::ApplicationMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("applicationMenu"));
    setAccessibleName(tr("Applications"));
    appendOtherItem();
}

ApplicationMenu::~ApplicationMenu() = default;

ApplicationMenuDelegate *ApplicationMenu::applicationDelegate() const
{
    // The raw interface pointer cannot tell when its object is gone. The QPointer beside it turns
    // null then, and the delegate is no longer called.
    return m_delegateObject ? m_delegate : nullptr;
}

void ApplicationMenu::setApplicationDelegate(ApplicationMenuDelegate *delegate)
{
    m_delegate = delegate;
    // Casts across from the interface to the QObject of the same object. A delegate that is no
    // QObject gives null here and is never told of a choice.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
}

void ApplicationMenu::reloadApplications(const QUrl &url)
{
    rebuild(ApplicationController(url).applications());
}

void ApplicationMenu::reloadFolderApplications(const QUrl &url)
{
    rebuild(ApplicationController(url).allApplications());
}

void ApplicationMenu::reloadApplications(const QList<Application> &applications)
{
    rebuild(applications);
}

void ApplicationMenu::rebuild(QList<Application> applications)
{
    // Deletes the entries, which the menu owns, so the list and pointers that refer to them are
    // reset with it. Nothing is selected until select() or a click.
    clear();
    m_itemApplications.clear();
    m_defaultItem.clear();
    m_otherItem.clear();
    m_selectedItem.clear();
    // Set before the titles are made: itemTitle() looks in this list for applications of the same
    // name.
    m_applications = withoutDuplicates(applications);

    QList<std::pair<QString, Application>> titled;
    for (const Application &application : std::as_const(m_applications))
        titled.append({itemTitle(application), application});
    // By lowered title, compared as plain text (not by locale); equal titles keep the
    // look-up's order.
    std::stable_sort(titled.begin(), titled.end(),
        [](const auto &a, const auto &b) { return a.first.toLower() < b.first.toLower(); });
    for (const auto &[title, application] : titled)
        addAction(makeItem(application));
    appendOtherItem();
}

// The separator has to stand directly before "Other...": takeChosenApplication() finds its
// insertion point by that.
void ApplicationMenu::appendOtherItem()
{
    addSeparator();
    m_otherItem = addAction(tr("Other..."));
    m_otherItem->setObjectName(QStringLiteral("chooseOtherApplicationItem"));
    connect(m_otherItem, &QAction::triggered, this, &ApplicationMenu::chooseDidClick);
}

// Creates and registers the entry but does not place it; the caller adds it to the menu. Its
// parent is the menu, so clear() deletes it.
QAction *ApplicationMenu::makeItem(const Application &application)
{
    auto *item = new QAction(itemTitle(application), this);
    item->setIcon(application.icon().pixmap(itemIconSize, itemIconSize));
    item->setToolTip(application.path());
    item->setCheckable(true);
    m_itemApplications.append({item, application});
    connect(item, &QAction::triggered, this, [this, item] { performDidClickApplication(item); });
    return item;
}

QString ApplicationMenu::itemTitle(const Application &application) const
{
    const bool hasNamesake = std::any_of(m_applications.cbegin(), m_applications.cend(), [&](const Application &other) {
        return other.path() != application.path() && other.name() == application.name();
    });
    // Two applications named "Editor" at different paths, the first with version "1.2", give
    // "Editor (1.2)" for that one. One without a version string keeps the plain name.
    if (hasNamesake) {
        const QVariant version = application.infoPlist().value(QStringLiteral("CFBundleShortVersionString"));
        if (version.typeId() == QMetaType::QString)
            return QStringLiteral("%1 (%2)").arg(application.name(), version.toString());
    }
    return application.name();
}

// Not registered in m_itemApplications, so applicationFor() finds nothing for this entry and
// choosing it reports the default. Call it after a rebuild, which would remove it again.
void ApplicationMenu::insertDefaultItem(const Application &defaultApplication)
{
    auto *item = new QAction(tr("Default"), this);
    item->setIcon(defaultApplication.icon().pixmap(itemIconSize, itemIconSize));
    item->setToolTip(defaultApplication.path());
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, item] { performDidClickApplication(item); });
    const QList<QAction *> items = actions();
    insertAction(items.isEmpty() ? nullptr : items.constFirst(), item);
    m_defaultItem = item;
}

std::optional<Application> ApplicationMenu::applicationFor(const QAction *item) const
{
    for (const auto &[entry, application] : m_itemApplications) {
        if (entry == item)
            return application;
    }
    return std::nullopt;
}

void ApplicationMenu::select(const std::optional<Application> &application)
{
    const QList<QAction *> items = actions();
    if (!application) {
        // With no applications and no default entry the menu begins with the separator, and
        // nothing is triggered.
        if (!items.isEmpty() && items.constFirst() != m_otherItem && !items.constFirst()->isSeparator())
            items.constFirst()->trigger();
        return;
    }
    for (QAction *item : items) {
        const std::optional<Application> entry = applicationFor(item);
        if (entry && entry->path() == application->path()) {
            // trigger() takes the same way as a click, so the mark, the signal and the delegate's
            // call all follow from it.
            item->trigger();
            return;
        }
    }
}

void ApplicationMenu::performDidClickApplication(QAction *item)
{
    // Sets the marks by hand to keep exactly the chosen entry checked. Clicking an entry that is
    // already checked toggles it off, and this turns it on again.
    for (QAction *entry : actions())
        entry->setChecked(entry == item);
    // Set before the signal, so that a receiver asking for selectedItem() gets the new entry.
    m_selectedItem = item;
    Q_EMIT itemSelected(item);
    if (ApplicationMenuDelegate *delegate = applicationDelegate())
        delegate->didSelect(applicationFor(item));
}

// The suffix or bundle form alone is not enough: the application must also load from the path. A
// folder named like a desktop entry fails the isFile() test.
bool ApplicationMenu::isChoosableApplication(const QString &path)
{
    const QFileInfo info(path);
    if (info.suffix() == QLatin1String("desktop") && info.isFile())
        return Application::fromPath(path).has_value();
    if (Application::isBundle(path))
        return Application::fromPath(path).has_value();
    return false;
}

void ApplicationMenu::chooseDidClick()
{
    PaneEnvironment::FileChoice choice;
    choice.mode = PaneEnvironment::FileChoice::Mode::file;
    choice.title = tr("Choose Application");
    const QStringList folders = PaneEnvironment::applicationFolders();
    // Starts in the first folder that holds a desktop entry: if the first of two is empty, the
    // second is used. If none holds one, the first folder is taken.
    for (const QString &folder : folders) {
        if (!QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files).isEmpty()) {
            choice.startFolder = folder;
            break;
        }
    }
    if (choice.startFolder.isEmpty() && !folders.isEmpty())
        choice.startFolder = folders.constFirst();
    choice.nameFilters = {tr("Applications (*.desktop *.app)")};
    choice.accepts = &ApplicationMenu::isChoosableApplication;
    PaneEnvironment::shared().chooseFile(parentWidget(), choice,
        platform::whileAlive(this, [this](const QString &path) { takeChosenApplication(path); }));
}

void ApplicationMenu::takeChosenApplication(const QString &path)
{
    // Checked again here, since the path arrives through a callback. One that gives no application
    // is reported as none.
    const std::optional<Application> application =
        isChoosableApplication(path) ? Application::fromPath(path) : std::nullopt;
    if (!application) {
        if (ApplicationMenuDelegate *delegate = applicationDelegate())
            delegate->didSelect(std::nullopt);
        return;
    }
    // Listed, so that the button shows it and the menu marks it, like any other choice.
    QAction *item = nullptr;
    for (QAction *entry : actions()) {
        const std::optional<Application> listed = applicationFor(entry);
        if (listed && listed->path() == application->path()) {
            item = entry;
            break;
        }
    }
    if (!item) {
        m_applications.append(*application);
        item = makeItem(*application);
        // Placed before the separator, after the sorted entries. With Default, one application,
        // the separator and "Other...", the last has index 3, so the new entry goes before index
        // 2.
        insertAction(m_otherItem ? actions().at(actions().indexOf(m_otherItem) - 1) : nullptr, item);
    }
    performDidClickApplication(item);
}

ApplicationPopupButton::ApplicationPopupButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("applicationPopupButton"));
    setAccessibleName(tr("Open with"));
}

void ApplicationPopupButton::setApplicationMenu(ApplicationMenu *menu)
{
    // Cuts the old menu's connection, or its later choices would still change this button.
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    setMenu(menu);
    if (menu) {
        connect(menu, &ApplicationMenu::itemSelected, this, &ApplicationPopupButton::showItem);
        // A choice made before the connection sent its signal unheard, so the current entry is
        // fetched once here.
        showItem(menu->selectedItem());
    }
}

// Without an entry the button is blank. A rebuild of the menu sends no signal, so the button keeps
// the last text until the next choice.
void ApplicationPopupButton::showItem(QAction *item)
{
    setText(item ? item->text() : QString());
    setIcon(item ? item->icon() : QIcon());
    setAccessibleDescription(item ? item->text() : QString());
}
