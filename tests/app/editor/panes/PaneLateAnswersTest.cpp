/*
 * Checks that a pane's pending answers do nothing once the pane is gone, and do take effect while
 * it is there. The fixture writes desktop entries and installs scripted Services that hold answers
 * back as closures. The test then puts a resource in the Store, shows a pane on it, triggers the
 * question and runs the held closures itself, with the pane either alive or already destroyed.
 * Comparing the resource's state before and after shows whether an answer arrived. Services must
 * outlive the panes, because the shared environment calls back into it.
 */
#include "app/editor/panes/ApplicationMenu.h"
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/LocalItemPane.h"
#include "app/resources/kinds/ApplicationActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "framework/controls/DraggableImageView.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

QString makeFile(const QString &relative)
{
    const QString path = testing_support::temporaryRoot() + QLatin1Char('/') + relative;
    // For late/letter.txt this also creates the folder late under the temporary root, which the
    // test later uses as the folder dialog's answer.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("text");
    return path;
}

// What a resource holds that a late answer would change: its name and its kind's data.
QString stateOf(const Action &resource)
{
    // QJsonObject keeps its keys sorted, so equal data gives equal text and two states can be
    // compared as strings.
    return resource.name() + u'|' + QString::fromUtf8(QJsonDocument(resource.type()->jsonObject()).toJson());
}

class PaneLateAnswers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop::isolate();
        desktop::writeRecordingEntry(u"org.example.Editor.desktop"_s, u"Editor"_s, u"%F"_s, {u"text/plain"_s});
        desktop::writeDefaults({{u"text/plain"_s, u"org.example.Editor.desktop"_s}});
        calendar = desktop::writeEntry({u"org.example.Calendar.desktop"_s, u"Calendar"_s, u"true"_s, {}, {}, {}, {}});
        mail = desktop::writeEntry({u"org.example.Mail.desktop"_s, u"Mail"_s, u"true"_s, {}, {}, {}, {}});
        // The entries and the default must be in the registry before a pane looks up applications.
        desktop::waitUntilTheRegistryHasTheWrites();
        services.install();
        // The installed callbacks read this flag at each request, so setting it after install()
        // still works.
        services.holdAnswers = true;
    }

    Services services;
    Store store;
    QString calendar;
    QString mail;
};

// A pane closed while a file dialog or a preview it asked for is still open: the answer that
// comes after it went touches neither the pane nor its resource. Given while the pane is
// there, the same answer is taken (the resource or the shown icon changes).
TEST_F(PaneLateAnswers, AnAnswerThatComesAfterThePaneWentChangesNothing)
{
    struct Case
    {
        const char *name;
        // Resource and pane come from factories run once per round, so the late round starts with
        // fresh ones rather than those the in-time round changed.
        std::function<ActionPointer()> resource;
        std::function<ResourcePane *()> pane;
        // What the user does on the shown pane that asks for an answer.
        std::function<void(ResourcePane &)> ask;
        // The answer the dialog gives; none: the question is the icon's preview.
        QString chosen;
    };
    const QString letter = makeFile(u"late/letter.txt"_s);
    const QString folder = QFileInfo(letter).absolutePath();
    const auto click = [](QWidget *control) {
        // A failed ASSERT leaves just this lambda: a missing control is recorded as a failure and
        // the click is skipped, but the test goes on.
        ASSERT_TRUE(control);
        QTest::mouseClick(control, Qt::LeftButton);
    };
    const auto presentApplication = [&] {
        return store.add(ApplicationActionType::fromUrl(QUrl::fromLocalFile(calendar)), u"Calendar"_s);
    };
    const Case cases[] = {
        {"the file well's dialog", [&] { return store.addNew(u"file"_s); }, [] { return new FilePane; },
            [&](ResourcePane &pane) { click(part<DraggableImageView>(&pane, "dragAndDropFileImageView")); }, letter},
        {"the file's Other... application",
            [&] { return store.add(FileActionType::fromUrl(QUrl::fromLocalFile(letter)), u"Letter"_s); },
            [] { return new FilePane; },
            [](ResourcePane &pane) { part<ApplicationMenu>(&pane, "applicationMenu")->otherItem()->trigger(); }, mail},
        {"the application well's dialog", [&] { return store.addNew(u"application"_s); },
            [] { return new ApplicationPane; },
            [&](ResourcePane &pane) { click(part<DraggableImageView>(&pane, "dragAndDropImageView")); }, calendar},
        {"the application's folder dialog", presentApplication, [] { return new ApplicationPane; },
            [&](ResourcePane &pane) {
                // install() sets the options animation to zero, so the second click can follow
                // without a wait.
                click(part<QPushButton>(&pane, "advancedButton"));
                click(part<QPushButton>(&pane, "chooseFolderButton"));
            },
            folder},
        {"the shortcut's input file dialog",
            [&] { return store.add(ShortcutActionType::fromResourceIdentifier(u"Morning"_s), u"Morning"_s); },
            [] { return new ShortcutPane; },
            [&](ResourcePane &pane) {
                click(part<QPushButton>(&pane, "advancedButton"));
                static_cast<ShortcutPane &>(pane).chooseInput(ShortcutPane::file);
                click(part<QPushButton>(&pane, "chooseFileButton"));
            },
            letter},
        {"the application icon's preview", presentApplication, [] { return new ApplicationPane; },
            [](ResourcePane &) { }, QString()},
    };
    for (const Case &c : cases) {
        // In time runs first, then late. Six cases give twelve rounds, traced for example as "the
        // file well's dialog, late".
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (late ? ", late" : ", in time"));
            // Drops requests that the previous round's answers caused, which would otherwise call
            // into a pane that round has since destroyed.
            services.heldAnswers.clear();
            const ActionPointer resource = c.resource();
            std::unique_ptr<ResourcePane> pane(c.pane());
            pane->setAction(resource.get());
            pane->show();
            // The choice must be queued before the question is asked: with an empty queue
            // chooseFile returns without calling back, and nothing would be held.
            if (!c.chosen.isEmpty())
                services.fileAnswers.push_back(c.chosen);
            c.ask(*pane);
            ASSERT_FALSE(services.heldAnswers.isEmpty());
            // Taken after the question, so changes made by showing the pane or by choosing an
            // input kind are not mistaken for the answer's effect.
            const QString before = stateOf(*resource);
            // Looked up while the pane exists. In a late round the pointer dangles after the reset
            // below, so only the in-time branch may use it.
            auto *icon = part<PaneImageView>(pane.get(), "appIconImageView");
            if (late)
                pane.reset();
            // An answer can make the pane ask again, which appends to heldAnswers. Moving the list
            // out first keeps the loop from running over a list that grows beneath it. Services
            // ignores the context object and parent widget it was given, so the closures run even
            // when the pane is gone.
            for (const std::function<void()> &answer : std::exchange(services.heldAnswers, {}))
                answer();
            if (late)
                EXPECT_EQ(stateOf(*resource), before);
            else if (!c.chosen.isEmpty())
                EXPECT_NE(stateOf(*resource), before);
            else
                EXPECT_EQ(icon->image(), Services::previewImage());
        }
    }
}

} // namespace
