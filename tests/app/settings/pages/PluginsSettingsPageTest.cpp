#include "app/settings/pages/PluginsSettingsModel.h"
#include "app/settings/pages/PluginsSettingsPage.h"

#include "app/core/AlertPresenter.h"
#include "app/model/AppPaths.h"
#include "app/plugins/PluginUpdater.h"
#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "tests/support/AccessibilityProbe.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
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

// Alpha and Beta in the plug-ins folder, and the Plugins tab over the management model in a
// window of its own, shown.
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
        store = std::make_unique<PluginApplicationsStore>(folder, system.path());
        updates = std::make_unique<PluginUpdatesStore>(*store);
        updater = std::make_unique<PluginUpdater>(staging.path());
        management = std::make_unique<PluginsManagementModel>(*store, *updates, *updater);
        model = new ManagedPluginsModel(*management, {});
        page = new PluginsSettingsPage(model, &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(760, 620);
        window.show();
        window.activateWindow();
    }
    QToolButton &button(const char *name) const { return *page->findChild<QToolButton *>(QLatin1String(name)); }

    QString folder, alpha, beta;
    QTemporaryDir system, staging;
    std::unique_ptr<PluginApplicationsStore> store;
    std::unique_ptr<PluginUpdatesStore> updates;
    std::unique_ptr<PluginUpdater> updater;
    std::unique_ptr<PluginsManagementModel> management;
    QWidget window;
    ManagedPluginsModel *model = nullptr;
    PluginsSettingsPage *page = nullptr;
};

TEST(PluginsSettingsPage, ListsTheInstalledPluginsWithTheirKinds)
{
    const QString folder = appPath(AppPath::pluginsFolder);
    testing_support::writePluginBundle(folder, QStringLiteral("Both"), QStringLiteral("both"),
        QStringLiteral("<key>IsAction</key><true/><key>IsCommand</key><true/><key>CanShowPreferences</key><true/>"), false);
    testing_support::writePluginBundle(folder, QStringLiteral("Closer"), QStringLiteral("closer"),
        QStringLiteral("<key>IsAction</key><true/>"), false);
    PluginApplicationsStore::shared().reload();

    QList<QString> configured;
    auto *model = new InstalledPluginsModel([&configured](const Application &plugin) { configured.append(plugin.name()); });
    PluginsSettingsPage page(model);
    PluginsListModel &rows = page.listModel();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Both")));
    EXPECT_EQ(rows.index(0).data(PluginsListModel::KindsRole).toStringList(),
        (QStringList {QStringLiteral("Action"), QStringLiteral("Command")}));
    EXPECT_EQ(rows.index(1).data(PluginsListModel::KindsRole).toStringList(), QStringList {QStringLiteral("Action")});
    EXPECT_TRUE(testing_support::unnamedControls(page).isEmpty()) << testing_support::unnamedControls(page).join(u',').toStdString();

    // Without selection the selection's actions are off; a row's menu offers Settings only
    // to a plug-in that has some.
    EXPECT_FALSE(model->selectedApplication());
    std::unique_ptr<QMenu> none(page.makeMenu(std::nullopt, nullptr));
    EXPECT_FALSE(none->actions().first()->isEnabled());
    page.listView()->setCurrentIndex(rows.index(1));
    EXPECT_EQ(model->selectedApplication()->name(), QStringLiteral("Closer"));
    std::unique_ptr<QMenu> closer(page.makeMenu(std::nullopt, nullptr));
    EXPECT_FALSE(closer->actions().first()->isEnabled());
    std::unique_ptr<QMenu> both(page.makeMenu(rows.applications().first(), nullptr));
    ASSERT_TRUE(both->actions().first()->isEnabled());
    both->actions().first()->trigger();
    EXPECT_EQ(configured, QList<QString> {QStringLiteral("Both")});
    EXPECT_EQ(model->selectedApplicationPath(), rows.applications().first().path());

    // Removing the bundle from the folder takes its row away once the list is read again.
    QDir(rows.applications().first().path()).removeRecursively();
    PluginApplicationsStore::shared().reload();
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST(PluginsSettingsPage, WithoutManagementNothingIsDroppedOrAdded)
{
    PluginsSettingsPage page(new InstalledPluginsModel({}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Some.app"))});
    EXPECT_FALSE(page.listModel().canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));
    EXPECT_FALSE(page.findChild<QToolButton *>(QStringLiteral("addPlugin"))->isEnabled());
    EXPECT_FALSE(page.findChild<QToolButton *>(QStringLiteral("removePlugin"))->isEnabled());
}

// The tab over the management model: its list, one selection for both, and removing through
// the management model's question.
TEST(PluginsSettingsPage, OverTheManagementModelTheTabManagesThePlugins)
{
    QList<Alert> alerts;
    AlertPresenter::setShared(std::make_unique<FirstButtonAlerts>(alerts));
    const QString folder = appPath(AppPath::pluginsFolder);
    QDir().mkpath(folder);
    const QString alpha = testing_support::writePluginBundle(folder, QStringLiteral("Alpha"), QStringLiteral("alpha"),
        QStringLiteral("<key>IsCommand</key><true/>"), false);
    testing_support::writePluginBundle(folder, QStringLiteral("Beta"), QStringLiteral("beta"),
        QStringLiteral("<key>IsAction</key><true/>"), false);
    QTemporaryDir system, staging;
    PluginApplicationsStore store(folder, system.path());
    PluginUpdatesStore updates(store);
    PluginUpdater updater(staging.path());
    PluginsManagementModel management(store, updates, updater);
    auto *model = new ManagedPluginsModel(management, {});
    PluginsSettingsPage page(model);

    ASSERT_EQ(page.listModel().rowCount(), 2);
    EXPECT_TRUE(model->canManagePlugins());
    EXPECT_TRUE(page.findChild<QToolButton *>(QStringLiteral("addPlugin"))->isEnabled());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Some.app"))});
    EXPECT_TRUE(page.listModel().canDropMimeData(&data, Qt::CopyAction, -1, -1, {}));

    // Selecting on the page selects in the management model, and back.
    page.listView()->setCurrentIndex(page.listModel().index(0));
    EXPECT_EQ(management.selectedApplicationPath(), std::optional<QString>(alpha));
    management.setSelectedApplicationPath(std::nullopt);
    EXPECT_FALSE(model->selectedApplicationPath());

    // Remove asks; the answer removes the bundle and its row.
    QSignalSpy changed(model, &PluginsSettingsModel::changed);
    model->remove(model->applications().first());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(alpha));
    EXPECT_FALSE(changed.isEmpty());
    ASSERT_EQ(page.listModel().rowCount(), 1);
    EXPECT_EQ(page.listModel().index(0).data(Qt::DisplayRole), QVariant(QStringLiteral("Beta")));
    AlertPresenter::setShared(nullptr);
}

// A click, the keys and a screen reader's action on a row select alike, and "Delete Plugin"
// follows; the model's own selection shows in the list.
TEST(PluginsSettingsPage, EveryWayOfSelectingARowSelectsThePlugin)
{
    ManagedPage fixture;
    QListView &list = *fixture.page->listView();
    QToolButton &remove = fixture.button("removePlugin");
    ASSERT_EQ(fixture.page->listModel().rowCount(), 2);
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
             const QRect row = list.visualRect(fixture.page->listModel().index(0));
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
        EXPECT_EQ(fixture.management->selectedApplicationPath(), std::optional<QString>(way.expected));
        EXPECT_TRUE(remove.isEnabled());
    }

    // The model selects (as an update or a removal does): the list shows it.
    fixture.management->setSelectedApplicationPath(fixture.beta);
    const QModelIndexList shown = list.selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().row(), 1);
    fixture.management->setSelectedApplicationPath(std::nullopt);
    EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(remove.isEnabled());
}

// The kind badges of the selected row are drawn in the highlight's text colour: in the
// highlight's own colour they vanished into the row's background.
TEST(PluginsSettingsPage, KindBadgesShowOnTheSelectedRow)
{
    ManagedPage fixture;
    QListView &list = *fixture.page->listView();
    const QModelIndex beta = fixture.page->listModel().index(1);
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
