/*
 * Checks three parts of the settings window: a folder row that shows a path, the label of a tab,
 * and the page that turns a builder function into a widget. The folder row is driven through its
 * own label and button, with the opener swapped for a lambda. The page tests keep the pointer the
 * builder made and compare it with what makeWidget() returned.
 */
#include "modules/KivApp/DataDirectory.h"
#include "modules/KivApp/SettingsPage.h"

#include "tests/support/AccessibilityProbe.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(DataDirectoryView, ALongPathKeepsItsBeginningAndEnd)
{
    const QString path = QStringLiteral("/home/someone/.local/share/com.kivora.Quillary/a/very/deep/folder/Plugins");
    KivApp::DataDirectoryView row({QStringLiteral("Plugins Folder"), path});
    // 260 pixels cannot hold the path's seventy-odd characters, so the label has to drop the
    // middle. A wider row could show it whole, and the check for "…" would fail.
    row.resize(260, 30);
    row.show();
    const QString shown = row.pathLabel()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Plugins")));
    EXPECT_EQ(row.pathLabel()->toolTip(), path);
    EXPECT_TRUE(testing_support::unnamedControls(row).isEmpty()) << testing_support::unnamedControls(row).join(u',').toStdString();
}

TEST(DataDirectoryView, TheButtonOpensTheFolder)
{
    KivApp::DataDirectoryView row({QStringLiteral("Data Folder"), QStringLiteral("/tmp/data")});
    QString opened;
    // The lambda takes the place of the real opener, so no file manager starts. click() runs the
    // handlers before it returns, so the path can be read at once.
    row.setFolderOpener([&opened](const QString &path) { opened = path; });
    row.showFolderButton()->click();
    EXPECT_EQ(opened, QStringLiteral("/tmp/data"));
}

TEST(SettingsTabLabel, StandardLabelsUseTheModulesTitleAndOwnLabelsTheirOwn)
{
    EXPECT_EQ(KivApp::SettingsTabLabel::data().shownTitle(), QStringLiteral("Data"));
    // title() is empty for a standard label; shownTitle() then supplies "Data" from the module.
    // The label made below is the reverse case, with titleInFramework() empty.
    EXPECT_FALSE(KivApp::SettingsTabLabel::data().title().has_value());
    const KivApp::SettingsTabLabel own(QStringLiteral("Sync"), QStringLiteral("view-refresh"));
    EXPECT_EQ(own.shownTitle(), QStringLiteral("Sync"));
    EXPECT_FALSE(own.titleInFramework().has_value());
}

TEST(SettingsPage, AFormPageIsGroupedAndAViewPageIsItsContent)
{
    QWidget *built = nullptr;
    const KivApp::SettingsPage view(KivApp::SettingsTabLabel::general(), KivApp::SettingsPage::Kind::view,
        [&built] { return built = new QLabel(QStringLiteral("content")); });
    std::unique_ptr<QWidget> page(view.makeWidget());
    EXPECT_EQ(page.get(), built);
    const KivApp::SettingsPage form(KivApp::SettingsTabLabel::general(), KivApp::SettingsPage::Kind::form,
        [&built] { return built = new QLabel(QStringLiteral("content")); });
    std::unique_ptr<QWidget> grouped(form.makeWidget());
    EXPECT_NE(grouped.get(), built);
    // The second makeWidget() call has pointed built at a new label. That label is now a child of
    // the form, so deleting grouped deletes it too.
    EXPECT_EQ(built->parentWidget(), grouped.get());
    EXPECT_EQ(grouped->accessibleName(), QStringLiteral("General"));
}

} // namespace
