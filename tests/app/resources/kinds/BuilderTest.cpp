/*
 * Builds resources from MIME data and URLs and compares the resulting lists: which kinds take
 * part, in what order, under which names and with which launch setting. The fixture gives each
 * test a temporary folder and a viewer for PDF files. Expected lists are pairs of kind identifier
 * and resource name, which expectBuilt compares position by position. The drop converter is set
 * through a static function and so is shared between tests, which is why it is cleared before and
 * after each of them. The last test needs no fixture, because it wraps one kind directly through
 * ActionBuilder.
 */
#include "KindTestSupport.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "app/resources/kinds/ActionBuilder.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/kinds/TerminalDirectoryActionType.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support::desktop;

namespace {

// A kind that takes all MIME data and every URL, for the order of several accepting kinds; its
// builders can be made to refuse after all.
std::shared_ptr<const ActionTypeClass> acceptingKindClass(const QString &id, bool builds = true)
{
    // The objects made come from the custom URL kind, whatever id says. Tests that register such a
    // kind therefore tell its resources apart by their titles, not by the identifier of their
    // type.
    const auto make = [] { return CustomURLActionType::actionTypeClass()->make(); };
    // Compatibility stays true even when builds is false, so the refusal shows up as a null kind
    // after acceptance. The prefixes "Title of " and "URL title of " reveal whether a name came
    // through the MIME data or the URL path.
    return std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = id,
        .name = [id] { return id; },
        .image = [] { return QImage(); },
        .make = make,
        .fromJson = [make](const QJsonObject &) -> Result<ActionTypePointer> { return make(); },
        .isCompatibleWith = [](const QMimeData &) { return true; },
        .fromMimeData = [make, builds](const QMimeData &, MimeDataUse) { return builds ? make() : nullptr; },
        .titleFor = [id](const QMimeData &) -> QString { return QStringLiteral("Title of ") + id; },
        .fromURL = [make, builds](const QUrl &) { return builds ? make() : nullptr; },
        .titleForURL = [id](const QUrl &) -> QString { return QStringLiteral("URL title of ") + id; },
    });
}

class BuilderTest : public ::testing::Test
{
protected:
    // The defaults refer to the desktop entry by its file name, so the name in both calls has to
    // stay the same.
    void SetUp() override
    {
        isolate();
        writeRecordingEntry(QStringLiteral("quillary-viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("%U"),
            {u"application/pdf"_s});
        writeDefaults({{u"application/pdf"_s, u"quillary-viewer.desktop"_s}});
        MultiActionTypeBuilder::setDropConverter({});
    }
    // The converter test captures a local list by reference. Dropping the converter here keeps a
    // later build from calling it after that list is gone.
    void TearDown() override { MultiActionTypeBuilder::setDropConverter({}); }

    // The separator is added here, so relative is given without a leading slash.
    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    // GoogleTest constructs a new fixture object per test, and QTemporaryDir deletes its folder on
    // destruction, so files made in one test do not reach the next.
    QTemporaryDir root;
};

// Compares kind and name by position and checks that the resource is in its initial state:
// enabled, visible, never run, without delay or workspace. The launch mode is left out because it
// depends on a setting that has its own test.
void expectBuilt(const QList<ActionPointer> &actions, const QList<std::pair<QString, QString>> &expected)
{
    // A different length ends the helper here, before expected.at(i) could run out of range.
    // ASSERT leaves just this function, so the calling test goes on with its next check.
    ASSERT_EQ(actions.size(), expected.size());
    QSet<QString> ids;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        const ActionPointer &action = actions.at(i);
        EXPECT_EQ(action->type()->identifier(), expected.at(i).first);
        EXPECT_EQ(action->name(), expected.at(i).second);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isHidden());
        EXPECT_EQ(action->numberOfRuns(), 0);
        EXPECT_FALSE(action->launchDelay());
        // The link between a resource and its kind goes both ways; the kind must point back to the
        // very resource that holds it.
        EXPECT_EQ(action->type()->action(), action.get());
        EXPECT_FALSE(action->workspace());
        // A set drops duplicates, so two resources sharing one identifier would leave one id for
        // two actions and fail the size comparison below.
        ids.insert(action->id());
    }
    EXPECT_EQ(ids.size(), actions.size()); // each has its own new identifier
}

} // namespace

TEST_F(BuilderTest, EachMimeDataMakesOneResourcePerAcceptingKindInTheRegistrysOrder)
{
    const QString pdf = makeFile(at(QStringLiteral("Quarterly Report.pdf")));
    QDir().mkpath(at(QStringLiteral("Projects")));
    const QString projects = at(QStringLiteral("Projects"));
    struct Case
    {
        const char *name;
        std::shared_ptr<QMimeData> mimeData;
        QList<std::pair<QString, QString>> expected;
    };
    // Sets the title on the object it is given and returns the same pointer, so each case has to
    // pass in data of its own.
    const auto titled = [](std::shared_ptr<QMimeData> data, const QString &title) {
        MimeData::setProposedTitle(*data, title);
        return data;
    };
    // The format holds the address and the page title on two lines. The browser case expects the
    // name "Myapp", so the second line, "Open the note", does not become the resource's name.
    const auto mozUrl = [](const QString &link) {
        auto data = std::make_shared<QMimeData>();
        data->setData(MimeData::mozUrlType(), link.toUtf8());
        return data;
    };
    // Names differ by kind: the PDF loses its suffix, a custom URL gives its capitalised scheme
    // (myapp becomes "Myapp") and a web address gives its host. A proposed title replaces these.
    // One folder yields two resources, and the terminal one has " (Terminal)" appended.
    const Case cases[] = {
        {"the file URL of a PDF (text/uri-list)", uriList({QUrl::fromLocalFile(pdf)}),
            {{u"file"_s, u"Quarterly Report"_s}}},
        {"the same with a proposed title", titled(uriList({QUrl::fromLocalFile(pdf)}), QStringLiteral("Q3")),
            {{u"file"_s, u"Q3"_s}}},
        {"a folder (text/uri-list)", uriList({QUrl::fromLocalFile(projects)}),
            {{u"folder"_s, u"Projects"_s}, {u"terminal-directory"_s, u"Projects (Terminal)"_s}}},
        {"a custom URL as text (text/plain)", plainText(QStringLiteral("myapp://open?id=42")),
            {{u"custom_url"_s, u"Myapp"_s}}},
        {"a custom link from a browser (text/x-moz-url)", mozUrl(QStringLiteral("myapp://open\nOpen the note")),
            {{u"custom_url"_s, u"Myapp"_s}}},
        {"a custom URL with a proposed title", titled(plainText(QStringLiteral("myapp://x")), QStringLiteral("Mine")),
            {{u"custom_url"_s, u"Mine"_s}}},
        {"a web address", uriList({QUrl(QStringLiteral("https://example.org"))}),
            {{u"website_address"_s, u"example.org"_s}}},
        {"plain words", plainText(QStringLiteral("plain words")), {}},
        {"nothing", std::make_shared<QMimeData>(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected list means that no kind took the data, which must give an empty result
        // and not a null entry.
        expectBuilt(MultiActionTypeBuilder::buildActions(*c.mimeData), c.expected);
    }
}

// Unset, the setting reads as its declared default, on, also in a store whose defaults were not
// registered (as here): the program's default and this reader's are the same one.
TEST_F(BuilderTest, TheSettingDecidesWhetherNewResourcesRunOnStart)
{
    struct Case
    {
        const char *name;
        QVariant setting;
        Action::Launch expected;
    };
    // An invalid QVariant plays the unset value. The string "no" must not count as off: a value of
    // the wrong type gives onStart, just like the default.
    const Case cases[] = {
        {"unset", QVariant(), Action::Launch::onStart},
        {"off", false, Action::Launch::manually},
        {"on", true, Action::Launch::onStart},
        {"not a Bool", QStringLiteral("no"), Action::Launch::onStart},
    };
    const auto mimeData = plainText(QStringLiteral("myapp://open"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so no case depends on the value the previous one left
        // behind. The setting has to be in place before the builds, since they are what reads it.
        ResourceDefaults::setting(ResourceDefaultsKey::resourcesAreAutomaticallyByDefault).setValue(c.setting);
        const auto fromData = MultiActionTypeBuilder::buildActions(*mimeData);
        // Stops the test before first() is called on an empty list.
        ASSERT_EQ(fromData.size(), 1);
        EXPECT_EQ(fromData.first()->launch(), c.expected);
        // The URL overload is a separate way in and must follow the same setting as the MIME data
        // one.
        const auto fromUrl = MultiActionTypeBuilder::buildActions(QUrl(QStringLiteral("myapp://open")));
        ASSERT_EQ(fromUrl.size(), 1);
        EXPECT_EQ(fromUrl.first()->launch(), c.expected);
    }
}

TEST_F(BuilderTest, AUrlMakesOneResourcePerKindThatBuildsFromIt)
{
    const QString pdf = makeFile(at(QStringLiteral("Report.final.pdf")));
    QDir().mkpath(at(QStringLiteral("src")));
    // Just the last suffix is cut, so "Report.final.pdf" becomes "Report.final".
    expectBuilt(MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(pdf)), {{u"file"_s, u"Report.final"_s}});
    expectBuilt(MultiActionTypeBuilder::buildActions(QUrl::fromLocalFile(at(QStringLiteral("src")))),
        {{u"folder"_s, u"src"_s}, {u"terminal-directory"_s, u"src (Terminal)"_s}});
    // Built from a URL, the resource is named by the whole address, whereas the same link in MIME
    // data gives "Myapp".
    expectBuilt(MultiActionTypeBuilder::buildActions(QUrl(QStringLiteral("myapp://open"))),
        {{u"custom_url"_s, u"myapp://open"_s}});
    expectBuilt(MultiActionTypeBuilder::buildActions(QUrl(QStringLiteral("https://example.org"))),
        {{u"website_address"_s, u"example.org"_s}});

    // Several accepting kinds: one resource each, in the registry's order (the shortcut kind
    // comes last, the e-mail kind first), each with a new identifier.
    ActionTypeStore::registerActionType(acceptingKindClass(QStringLiteral("shortcut")));
    // Registered after the shortcut kind yet expected before it, which shows that the result does
    // not follow the order of registration.
    ActionTypeStore::registerActionType(acceptingKindClass(QStringLiteral("email")));
    const auto several = MultiActionTypeBuilder::buildActions(QUrl(QStringLiteral("myapp://open")));
    // The two kinds registered above plus the built-in custom URL kind, which sits between them,
    // make three.
    ASSERT_EQ(several.size(), 3);
    EXPECT_EQ(several.at(0)->name(), QStringLiteral("URL title of email"));
    EXPECT_EQ(several.at(1)->name(), QStringLiteral("myapp://open"));
    EXPECT_EQ(several.at(2)->name(), QStringLiteral("URL title of shortcut"));
    EXPECT_NE(several.at(0)->id(), several.at(2)->id());

    // Pasted text runs through the same three kinds, but the prefix is now "Title of ", because
    // the title comes from the MIME data function.
    const auto pasted = MultiActionTypeBuilder::buildActions(*plainText(QStringLiteral("myapp://open")));
    ASSERT_EQ(pasted.size(), 3);
    EXPECT_EQ(pasted.at(0)->name(), QStringLiteral("Title of email"));
}

TEST_F(BuilderTest, AKindThatAcceptsButBuildsNothingIsSkipped)
{
    // The e-mail kind comes before the custom URL kind in the registry's order, so its null result
    // must neither end the loop nor leave a gap in the list.
    ActionTypeStore::registerActionType(acceptingKindClass(QStringLiteral("email"), false));
    expectBuilt(
        MultiActionTypeBuilder::buildActions(*plainText(QStringLiteral("myapp://x"))), {{u"custom_url"_s, u"Myapp"_s}});
    expectBuilt(
        MultiActionTypeBuilder::buildActions(QUrl(QStringLiteral("myapp://x"))), {{u"custom_url"_s, u"myapp://x"_s}});
}

TEST_F(BuilderTest, TheDropConvertersSeeTheBuiltListInOrder)
{
    QList<ActionPointer> seen;
    // The converter renames the object behind the shared pointer, so the new name is visible
    // through both seen and built. What it returns is what buildActions hands to its caller.
    MultiActionTypeBuilder::setDropConverter([&seen](QList<ActionPointer> actions) {
        seen = actions;
        actions.first()->setName(QStringLiteral("Converted"));
        return actions;
    });
    const auto built = MultiActionTypeBuilder::buildActions(*plainText(QStringLiteral("myapp://x")));
    ASSERT_EQ(built.size(), 1);
    // Compares pointers: the converter must receive the same resources that the caller gets, not
    // copies of them.
    EXPECT_EQ(seen, built);
    EXPECT_EQ(built.first()->name(), QStringLiteral("Converted"));
}

TEST(ActionBuilder, WrapsAKindIntoANewResourceOwningIt)
{
    struct Case
    {
        bool isAutomatic;
        Action::Launch launch;
    };
    // The flag selects the launch mode: false gives manually and true gives onStart.
    for (const Case c : {Case {false, Action::Launch::manually}, Case {true, Action::Launch::onStart}}) {
        auto kind = std::make_shared<CustomURLActionType>();
        // The values differ from the initial state that expectBuilt checks (disabled, hidden, 7
        // runs, a delay of 2.5), so an argument that is dropped or swapped with another would
        // show.
        const ActionPointer action = ActionBuilder::build(
            QStringLiteral("R-1"), QStringLiteral("Link"), c.isAutomatic, false, true, kind, 7, 2.5);
        EXPECT_EQ(action->launch(), c.launch);
        EXPECT_EQ(action->id(), QStringLiteral("R-1"));
        EXPECT_EQ(action->name(), QStringLiteral("Link"));
        EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(action->isHidden());
        EXPECT_EQ(action->numberOfRuns(), 7);
        EXPECT_EQ(action->launchDelay(), 2.5);
        EXPECT_FALSE(action->isLaunching());
        EXPECT_FALSE(action->workspace());
        // The resource keeps the kind it was given rather than a copy, and building sets both the
        // kind's action and its delegate to that resource.
        EXPECT_EQ(action->type(), kind);
        EXPECT_EQ(kind->action(), action.get());
        EXPECT_EQ(kind->delegate(), action.get());
    }
}
