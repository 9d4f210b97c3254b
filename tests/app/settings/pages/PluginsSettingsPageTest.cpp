#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/AlertPresenter.h"
#include "app/model/AppPaths.h"
#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "framework/controls/ActionCollection.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Answers every alert with its first button and keeps them.
class FirstButtonAlerts : public AlertPresenter
{
public:
    explicit FirstButtonAlerts(QList<Alert> &shown)
        : m_shown(&shown)
    { }

protected:
    void present(const Alert &alert, AlertAnswer answer) override
    {
        m_shown->append(alert);
        answer({alertFirstButtonReturn, false});
    }

private:
    QList<Alert> *m_shown;
};

// Does what a screen reader does to a list row: its accessible action (AT-SPI's "Toggle").
bool toggleRow(QListView &list, int row)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&list);
    QAccessibleTableInterface *table = view ? view->tableInterface() : nullptr;
    QAccessibleInterface *cell = table ? table->cellAt(row, 0) : nullptr;
    QAccessibleActionInterface *actions = cell ? cell->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::toggleAction());
    return true;
}

// The message boxes on screen.
QList<QMessageBox *> shownBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// What the model asks of the desktop, recorded instead of done.
struct DesktopRequests
{
    QStringList configured, revealed;
    QList<QUrl> opened;

    PluginsManagementModel::Services services()
    {
        PluginsManagementModel::Services services = PluginsManagementModel::defaultServices();
        services.configure = [this](const Application &plugin) { configured.append(plugin.name()); };
        services.reveal = [this](const QString &path) { revealed.append(path); };
        services.openURL = [this](const QUrl &url) { opened.append(url); };
        return services;
    }
};

// Alpha and Beta in the plug-ins folder, and the Plugins tab as the program makes it (the
// model over the program's plug-in list and update checks) in a window of its own, shown.
struct ManagedPage
{
    ManagedPage()
    {
        folder = appPath(AppPath::pluginsFolder);
        QDir().mkpath(folder);
        alpha = testing_support::writePluginBundle(folder, QStringLiteral("Alpha"), QStringLiteral("alpha"),
            QStringLiteral("<key>IsCommand</key><true/>"), false);
        beta = testing_support::writePluginBundle(folder, QStringLiteral("Beta"), QStringLiteral("beta"),
            QStringLiteral("<key>IsAction</key><true/><key>IsCommand</key><true/>"), false);
        PluginApplicationsStore::shared().reload();
        model = new PluginsManagementModel(desktop.services());
        page = new PluginsSettingsPage(model, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(760, 620);
        window.show();
        window.activateWindow();
    }
    QToolButton &button(const char *name) const { return *page->findChild<QToolButton *>(QLatin1String(name)); }
    QAction &action(const char *name) const { return *page->actions().action(QLatin1String(name)); }

    QString folder, alpha, beta;
    DesktopRequests desktop;
    QWidget window;
    PluginsManagementModel *model = nullptr;
    PluginsSettingsPage *page = nullptr;
};

TEST(PluginsSettingsPage, ListsTheInstalledPluginsWithTheirKinds)
{
    const QString folder = appPath(AppPath::pluginsFolder);
    testing_support::writePluginBundle(folder, QStringLiteral("Both"), QStringLiteral("both"),
        QStringLiteral("<key>IsAction</key><true/><key>IsCommand</key><true/><key>CanShowPreferences</key><true/>"
                       "<key>Website</key><string>https://example.org/both</string>"),
        false);
    testing_support::writePluginBundle(folder, QStringLiteral("Closer"), QStringLiteral("closer"),
        QStringLiteral("<key>IsAction</key><true/>"), false);
    PluginApplicationsStore::shared().reload();

    DesktopRequests desktop;
    PluginsSettingsPage page(new PluginsManagementModel(desktop.services()));
    PluginsManagementModel &rows = page.model();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Both")));
    EXPECT_EQ(rows.index(0).data(PluginsManagementModel::KindsRole).toStringList(),
        (QStringList {QStringLiteral("Action"), QStringLiteral("Command")}));
    EXPECT_EQ(rows.index(1).data(PluginsManagementModel::KindsRole).toStringList(), QStringList {QStringLiteral("Action")});
    EXPECT_TRUE(testing_support::unnamedControls(page).isEmpty()) << testing_support::unnamedControls(page).join(u',').toStdString();

    // What the selection's commands offer, for no selection and for each row: Settings only
    // for a plug-in that has some, Visit Website only for one that names a site.
    QAction *settings = page.actions().action(QStringLiteral("pluginSettingsAction"));
    QAction *website = page.actions().action(QStringLiteral("visitWebsiteAction"));
    QAction *show = page.actions().action(QStringLiteral("showInFileManagerAction"));
    QAction *remove = page.actions().action(QStringLiteral("removePluginAction"));
    struct Offer
    {
        const char *selection;
        int row;
        bool settings, website, selected;
    };
    for (const Offer &offer : {Offer {"nothing", -1, false, false, false}, Offer {"Closer", 1, false, false, true},
             Offer {"Both", 0, true, true, true}}) {
        SCOPED_TRACE(offer.selection);
        if (offer.row >= 0) {
            ASSERT_TRUE(toggleRow(*page.listView(), offer.row));
        }
        EXPECT_EQ(settings->isEnabled(), offer.settings);
        EXPECT_EQ(website->isVisible(), offer.website);
        EXPECT_EQ(show->isEnabled(), offer.selected);
        EXPECT_EQ(remove->isEnabled(), offer.selected);
    }
    settings->trigger();
    website->trigger();
    show->trigger();
    EXPECT_EQ(desktop.configured, QStringList {QStringLiteral("Both")});
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("https://example.org/both"))});
    EXPECT_EQ(desktop.revealed, QStringList {rows.application(0).path()});
    EXPECT_EQ(rows.selectedApplicationPath(), rows.application(0).path());

    // Removing the bundle from the folder takes its row away once the list is read again.
    QDir(rows.application(0).path()).removeRecursively();
    PluginApplicationsStore::shared().reload();
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_FALSE(remove->isEnabled());
}

// Each command of the tab is one action: the bar's button shows it, the More Actions menu and
// a row's context menu are one menu of the same actions, and the list's key triggers it; so
// one enabled state holds for all of them.
TEST(PluginsSettingsPage, EachCommandIsOneActionForItsButtonMenuAndKey)
{
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<FirstButtonAlerts>(alerts));
    ManagedPage fixture;
    QListView &list = *fixture.page->listView();
    QMenu *menu = fixture.page->menu();
    EXPECT_EQ(fixture.button("removePlugin").defaultAction(), &fixture.action("removePluginAction"));
    EXPECT_EQ(fixture.button("addPlugin").defaultAction(), &fixture.action("addPluginAction"));
    EXPECT_EQ(fixture.button("updateAll").defaultAction(), &fixture.action("updateAllAction"));
    EXPECT_EQ(fixture.button("moreActions").menu(), menu);
    for (const char *name : {"pluginSettingsAction", "visitWebsiteAction", "showInFileManagerAction", "removePluginAction"})
        EXPECT_TRUE(menu->actions().contains(&fixture.action(name))) << name;

    // A right click on a row selects it and opens that menu, its commands now on the row.
    EXPECT_FALSE(fixture.action("removePluginAction").isEnabled());
    EXPECT_FALSE(fixture.button("removePlugin").isEnabled());
    const QPoint onBeta = list.visualRect(fixture.model->index(1)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onBeta, list.viewport()->mapToGlobal(onBeta));
    QApplication::sendEvent(list.viewport(), &rightClick);
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(fixture.model->selectedApplicationPath(), std::optional<QString>(fixture.beta));
    EXPECT_TRUE(fixture.button("removePlugin").isEnabled());
    EXPECT_TRUE(fixture.action("showInFileManagerAction").isEnabled());
    menu->hide();
    fixture.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fixture.window));

    // The Delete key of the list asks, and the answer removes the selected plug-in; with the
    // selection gone, the button and the menu's entry are off together.
    list.setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.hasFocus(); }));
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("Are you sure you want to delete “Beta”?"));
    EXPECT_FALSE(QFileInfo::exists(fixture.beta));
    ASSERT_EQ(fixture.model->rowCount(), 1);
    EXPECT_FALSE(fixture.action("removePluginAction").isEnabled());
    EXPECT_FALSE(fixture.button("removePlugin").isEnabled());
    AlertPresenter::setShared(nullptr);
}

// A click, the keys and a screen reader's action on a row select alike, and "Delete Plugin"
// follows; the model's own selection shows in the list.
TEST(PluginsSettingsPage, EveryWayOfSelectingARowSelectsThePlugin)
{
    ManagedPage fixture;
    QListView &list = *fixture.page->listView();
    QToolButton &remove = fixture.button("removePlugin");
    ASSERT_EQ((*fixture.model).rowCount(), 2);
    ASSERT_FALSE(remove.isEnabled());

    struct Way
    {
        const char *name;
        std::function<void()> select;
        QString expected;
    };
    const QList<Way> ways {
        {"accessible action", [&] { ASSERT_TRUE(toggleRow(list, 1)); }, fixture.beta},
        {"click", [&] {
             const QRect row = list.visualRect((*fixture.model).index(0));
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
         }, fixture.alpha},
        {"Down key", [&] {
             list.setFocus();
             QTest::keyClick(&list, Qt::Key_Down);
         }, fixture.beta},
        {"accessible action again", [&] { ASSERT_TRUE(toggleRow(list, 0)); }, fixture.alpha},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.select();
        EXPECT_EQ(fixture.model->selectedApplicationPath(), std::optional<QString>(way.expected));
        EXPECT_TRUE(remove.isEnabled());
    }

    // The model selects (as an update or a removal does): the list shows it.
    fixture.model->setSelectedApplicationPath(fixture.beta);
    const QModelIndexList shown = list.selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().row(), 1);
    fixture.model->setSelectedApplicationPath(std::nullopt);
    EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(remove.isEnabled());
}

// The kind badges of the selected row are drawn in the highlight's text colour: in the
// highlight's own colour they vanished into the row's background.
TEST(PluginsSettingsPage, KindBadgesShowOnTheSelectedRow)
{
    ManagedPage fixture;
    QListView &list = *fixture.page->listView();
    const QModelIndex beta = (*fixture.model).index(1);
    ASSERT_TRUE(toggleRow(list, 1));
    ASSERT_TRUE(list.selectionModel()->isSelected(beta));
    const QRect row = list.visualRect(beta);
    const QImage image = list.viewport()->grab(row).toImage();
    // The row's own background, away from its edges and from its text.
    const QColor background = image.pixelColor(image.width() - 12, image.height() / 2);
    EXPECT_EQ(background.rgb(), list.palette().color(QPalette::Active, QPalette::Highlight).rgb());
    // Right of the name, where the badges stand, something else than that background.
    const int badgesStart = list.iconSize().width() + 16
        + QFontMetrics(list.font()).horizontalAdvance(beta.data(Qt::DisplayRole).toString()) + 2;
    int drawn = 0;
    for (int x = badgesStart; x < image.width() - 16; ++x) {
        for (int y = 4; y < image.height() - 4; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = qMax(qAbs(pixel.red() - background.red()),
                qMax(qAbs(pixel.green() - background.green()), qAbs(pixel.blue() - background.blue())));
            drawn += difference > 40 ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 20);
}

// The install of a bundle chosen with "+" asks its question over the settings window once the
// chooser has closed, and the user's answer is the one taken.
TEST(PluginsSettingsPage, AnInstallFromTheChooserAsksOverTheSettingsWindow)
{
    ManagedPage fixture;
    QTemporaryDir downloads;
    const QString chosen = testing_support::writePluginBundle(downloads.path(), QStringLiteral("Alpha"),
        QStringLiteral("alpha2"), QStringLiteral("<key>IsAction</key><true/>"), false);

    ASSERT_TRUE(testing_support::doAccessibleAction(fixture.button("addPlugin"), QAccessibleActionInterface::pressAction()));
    QPointer<QFileDialog> chooser;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        chooser = fixture.window.findChild<QFileDialog *>();
        return chooser && chooser->isVisible();
    }));
    // The chooser is the window the user acts in, as the desktop makes it.
    chooser->activateWindow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::activeWindow() == chooser; }));
    auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(chosen);
    QTest::keyClick(name, Qt::Key_Return);

    QMessageBox *question = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QList<QMessageBox *> boxes = shownBoxes();
        question = boxes.size() == 1 ? boxes.first() : nullptr;
        return question != nullptr;
    }));
    EXPECT_EQ(question->text(), QStringLiteral("A plugin with the same file name already exists."));
    EXPECT_EQ(question->parentWidget(), &fixture.window);
    // The chooser goes; the question stays, unanswered.
    ASSERT_TRUE(testing_support::waitUntil([&] { return chooser.isNull(); }));
    ASSERT_EQ(shownBoxes(), QList<QMessageBox *> {question});
    EXPECT_TRUE(QFileInfo::exists(chosen));
    QAbstractButton *replace = nullptr;
    for (QAbstractButton *button : question->buttons()) {
        if (button->text() == QStringLiteral("Replace"))
            replace = button;
    }
    ASSERT_TRUE(replace);
    replace->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(chosen); }));
    QFile installed(fixture.alpha + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll().contains("alpha2"));
    EXPECT_TRUE(shownBoxes().isEmpty());
}

} // namespace
