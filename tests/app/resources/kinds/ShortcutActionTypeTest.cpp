/*
 * Checks how a shortcut resource keeps its name, input and output path, and how a run turns them
 * into a call of the shortcuts tool. The first tests work on values alone: the text form of an
 * input, lenient reading, writing, copying and the notices to a delegate. The later ones use a
 * fake tool that records its calls. ShortcutRunTest puts the kind into an action and the action
 * into a workspace, then starts runs whose ends and failures arrive later on the main thread.
 * Those tests therefore wait on `ended` or `failures` before they look at results. Settings and
 * environment variables are shared by the process and must be written before the run that depends
 * on them.
 */
#include "app/resources/kinds/ShortcutActionType.h"

#include "tests/support/FakeShortcutsTool.h"
#include "KindTestSupport.h"
#include "app/model/Action.h"
#include "app/model/ActionTypeStore.h"
#include "app/model/Workspace.h"
#include "app/resources/kinds/ShortcutsManager.h"
#include "platform/Dispatch.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The setting decides the input a newly made kind starts with, so a test calls this before it
// makes the kind.
void setWorkspaceIDAsInput(bool on)
{
    platform::UserDefaults::standard().setValue(ShortcutActionType::workspaceIDAsInputSettingKey(), on);
}

// Counts without looking at the sender, so a test that compares with 0 or 1 needs a fresh one for
// each kind it watches.
struct CountingDelegate : QObject, ActionTypeDelegate
{
    int updates = 0;
    void actionTypeDidUpdate(ActionType &) override { ++updates; }
};

// Takes raw JSON values and not strings, so that a case can put a null, a number or an array where
// a text belongs. All four keys are present in the result, whatever the values are.
QJsonObject stored(const QJsonValue &name, const QJsonValue &input, const QJsonValue &outputPath)
{
    return QJsonObject {{QStringLiteral("identifier"), QStringLiteral("shortcut")},
        {QStringLiteral("shortcutName"), name}, {QStringLiteral("input"), input},
        {QStringLiteral("outputPath"), outputPath}};
}

// The input is held in the dictionary as JSON text within a string, not as a nested object. The
// path /a, for instance, is stored as the string {"file":{"path":"\/a"}}.
QString fileInputText(const QString &path)
{
    return ShortcutInput::file(path).jsonText();
}

} // namespace

// Compares the exact text, because that text is what gets saved. Qt's own JSON writer leaves
// slashes bare, so replacing the escaping with a plain QJsonDocument::toJson would fail on the
// file input.
TEST(ShortcutInput, TheStoredTextIsCompactJsonWithEscapedSlashes)
{
    EXPECT_EQ(ShortcutInput::workspaceID().jsonText(), QStringLiteral("{\"workspaceID\":{}}"));
    EXPECT_EQ(ShortcutInput::file(QStringLiteral("/home/ada/In put \"1\".txt")).jsonText(),
        QStringLiteral("{\"file\":{\"path\":\"\\/home\\/ada\\/In put \\\"1\\\".txt\"}}"));
}

// What counts is the number of known keys, not of all keys: "other" beside "workspaceID" is passed
// over, while "workspaceID" and "file" together give no input. The value under the key must be an
// object, and a file's path must be a string, though it may be empty.
TEST(ShortcutInput, ReadingAcceptsExactlyOneKnownKey)
{
    struct Case
    {
        const char *text;
        std::optional<ShortcutInput> input;
    };
    const QString path = QStringLiteral("/home/ada/in.txt");
    // The two file cases with the same path differ in their slashes, since JSON reads \/ and /
    // alike. Files written either way thus give the same input.
    const Case cases[] = {
        {R"({"workspaceID":{}})", ShortcutInput::workspaceID()},
        {R"({"workspaceID":{"anything":1},"other":true})", ShortcutInput::workspaceID()},
        {R"({"file":{"path":"\/home\/ada\/in.txt"}})", ShortcutInput::file(path)},
        {R"({"file":{"path":"/home/ada/in.txt","bookmark":"x"}})", ShortcutInput::file(path)},
        {R"({"file":{"path":""}})", ShortcutInput::file(QString())},
        {R"({"workspaceID":{},"file":{"path":"/a"}})", std::nullopt},
        {R"({"other":{}})", std::nullopt},
        {R"({"workspaceID":"yes"})", std::nullopt},
        {R"({"file":{"name":"/a"}})", std::nullopt},
        {R"({"file":{"path":3}})", std::nullopt},
        {R"({"file":"/a"})", std::nullopt},
        {R"([{"workspaceID":{}}])", std::nullopt},
        {"workspaceID", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Two empty optionals compare equal, so the refused texts need no branch of their own.
        EXPECT_EQ(ShortcutInput::fromJsonText(QString::fromUtf8(c.text)), c.input);
    }
}

// The check of the default has to come first, before this test writes the setting for the first
// time.
TEST(ShortcutActionType, ANewKindTakesTheWorkspaceAsInputWhileTheSettingIsOn)
{
    EXPECT_EQ(ShortcutActionType().input(), ShortcutInput::workspaceID()) << "on by default";
    setWorkspaceIDAsInput(false);
    EXPECT_EQ(ShortcutActionType().input(), std::nullopt);
    // Unset values are written as explicit nulls and not left out. For the input the difference
    // matters: a null reads back as no input, while a missing key reads back as the initial one.
    const QJsonObject expected = stored(QJsonValue::Null, QJsonValue::Null, QJsonValue::Null);
    EXPECT_EQ(ShortcutActionType().jsonObject(), expected);
    setWorkspaceIDAsInput(true);
    EXPECT_EQ(
        ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"))->input(), ShortcutInput::workspaceID());
}

// A value of the wrong type does not make the read fail; the field just ends up empty. A missing
// key and a null mean the same for the name and the output path, but not for the input.
TEST(ShortcutActionType, ReadingIsLenientAndOnlyAMissingInputTakesTheInitialOne)
{
    struct Case
    {
        const char *name;
        QJsonObject dictionary;
        std::optional<QString> shortcutName;
        std::optional<ShortcutInput> input;
        std::optional<QString> outputPath;
    };
    const QString path = QStringLiteral("/home/ada/in.txt");
    // The null passed here is only a filler: stored() writes all four keys, so the input key is
    // taken out again on the next line.
    QJsonObject withoutInput = stored(QStringLiteral("Plan Day"), QJsonValue::Null, QStringLiteral("/out"));
    withoutInput.remove(QStringLiteral("input"));
    const Case cases[] = {
        {"every field", stored(QStringLiteral("Plan Day"), fileInputText(path), QStringLiteral("/out")),
            QStringLiteral("Plan Day"), ShortcutInput::file(path), QStringLiteral("/out")},
        {"a missing input takes the initial one", withoutInput, QStringLiteral("Plan Day"),
            ShortcutInput::workspaceID(), QStringLiteral("/out")},
        {"a null input stays none", stored(QStringLiteral("Plan Day"), QJsonValue::Null, QJsonValue::Null),
            QStringLiteral("Plan Day"), std::nullopt, std::nullopt},
        {"an input of another type is none", stored(QJsonValue::Null, 7, QJsonValue::Null), std::nullopt, std::nullopt,
            std::nullopt},
        {"an input text that does not read is none",
            stored(QJsonValue::Null, QStringLiteral(R"({"workspaceID":{},"file":{"path":"/a"}})"), QJsonValue::Null),
            std::nullopt, std::nullopt, std::nullopt},
        {"names and paths of other types are none", stored(12, QJsonValue::Null, QJsonArray {QStringLiteral("/a")}),
            std::nullopt, std::nullopt, std::nullopt},
        {"only the identifier", QJsonObject {{QStringLiteral("identifier"), QStringLiteral("shortcut")}}, std::nullopt,
            ShortcutInput::workspaceID(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = KindClass<ShortcutActionType>::fromJson(c.dictionary);
        // Two things are checked: that reading gave a result, and that the pointer in it is not
        // null. Both are needed before the dereferences below.
        ASSERT_TRUE(read && *read);
        const auto &kind = *read;
        EXPECT_EQ(kind->shortcutName(), c.shortcutName);
        EXPECT_EQ(kind->input(), c.input);
        EXPECT_EQ(kind->outputPath(), c.outputPath);
    }
}

// Takes each form of input through the data file and through the archive. The empty input is the
// delicate one: if its null were dropped on the way, the loaded kind would start with the
// workspace as its input, as new kinds do by default.
TEST(ShortcutActionType, StoredAndArchivedFormsRoundTripThroughTheRegistry)
{
    const ActionTypeStore store;

    const QString path = QStringLiteral("/home/ada/in.txt");
    // Each entry is wrapped in std::optional, so that the list has a single element type and can
    // hold the empty input as well.
    for (const auto &input : {std::optional(ShortcutInput::workspaceID()), std::optional(ShortcutInput::file(path)),
             std::optional<ShortcutInput>()}) {
        auto kind = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
        kind->setInput(input);
        kind->setOutputPath(QStringLiteral("/out"));
        const QJsonObject json = kind->jsonObject();
        SCOPED_TRACE(QJsonDocument(json).toJson().toStdString());
        // The count holds for the empty input too, which must keep its key.
        EXPECT_EQ(json.size(), 4);

        // Through the text of the data file, as a save and a load go.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
        // The registry answers with the base type, so the cast also shows that the identifier in
        // the dictionary led to the shortcut kind.
        const auto loaded = std::dynamic_pointer_cast<ShortcutActionType>(store.actionType(reread));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->jsonObject(), json);
        EXPECT_EQ(loaded->input(), input);

        // The archive is judged by the kind it gives back, so its own layout can change without
        // touching this test.
        const auto unarchived
            = std::dynamic_pointer_cast<ShortcutActionType>(store.actionTypeFromArchive(kind->archiveObject()));
        ASSERT_TRUE(unarchived);
        EXPECT_EQ(unarchived->jsonObject(), json);
    }
}

// The name and the output path are compared with the old value before the delegate is told, while
// setting the input tells it even when nothing changed. Each case starts from the name "Plan Day",
// the workspace as input and no output path, so "the same input" sets what is already there and is
// still told.
TEST(ShortcutActionType, ChangesAreToldOnlyWhenAValueChangesExceptForTheInput)
{
    struct Case
    {
        const char *name;
        std::function<void(ShortcutActionType &)> change;
        bool told;
    };
    const QString path = QStringLiteral("/home/ada/in.txt");
    const Case cases[] = {
        {"the same name", [](auto &kind) { kind.setShortcutName(QStringLiteral("Plan Day")); }, false},
        {"another name", [](auto &kind) { kind.setShortcutName(QStringLiteral("Backup")); }, true},
        {"no name", [](auto &kind) { kind.setShortcutName(std::nullopt); }, true},
        {"no output path again", [](auto &kind) { kind.setOutputPath(std::nullopt); }, false},
        {"an output path", [](auto &kind) { kind.setOutputPath(QStringLiteral("/out")); }, true},
        {"the same input", [](auto &kind) { kind.setInput(ShortcutInput::workspaceID()); }, true},
        {"a file input", [&](auto &kind) { kind.setInputPath(path); }, true},
        {"an empty input path", [](auto &kind) { kind.setInputPath(QString()); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto kind = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
        CountingDelegate delegate;
        kind->setDelegate(&delegate);
        c.change(*kind);
        // An exact 1 also rules out a double notice, for instance one from setInputPath and
        // another from a setter beneath it.
        EXPECT_EQ(delegate.updates, c.told ? 1 : 0);
    }

    // An empty path clears the input altogether and does not leave a file input with an empty path
    // behind.
    auto kind = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
    kind->setInputPath(path);
    EXPECT_EQ(kind->input(), ShortcutInput::file(path));
    EXPECT_EQ(kind->inputPath(), path);
    kind->setInputPath(QString());
    EXPECT_EQ(kind->input(), std::nullopt);
    EXPECT_EQ(kind->inputPath(), std::nullopt);
}

// The input is cleared by hand because a new kind starts with the workspace as input. A copy that
// was built like a new kind and then given only the values that are set would bring that input
// back.
TEST(ShortcutActionType, ACopyKeepsTheTargetAndNoInputStaysNone)
{
    auto kind = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
    kind->setInput(std::nullopt);
    kind->setOutputPath(QStringLiteral("/out"));
    CountingDelegate delegate;
    kind->setDelegate(&delegate);
    // The image only has to exist, so that its absence from the copy shows it was left behind, as
    // the delegate is.
    kind->setCachedImage(QImage(4, 4, QImage::Format_ARGB32));

    const auto copied = std::dynamic_pointer_cast<ShortcutActionType>(kind->copy());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->jsonObject(), kind->jsonObject());
    EXPECT_EQ(copied->input(), std::nullopt);
    EXPECT_EQ(copied->delegate(), nullptr);
    EXPECT_FALSE(copied->cachedImage());
    EXPECT_EQ(copied->paneIdentifier(), QStringLiteral("ShortcutResource"));
}

// A shortcut is made from a resource identifier, which is its name. The mime data carries both a
// link of the shortcuts scheme and a plain text, so that neither of the two can slip through as a
// name.
TEST(ShortcutActionType, NoMimeDataOrUrlMakesAShortcut)
{
    const auto kindClass = ShortcutActionType::actionTypeClass();
    QMimeData mimeData;
    mimeData.setUrls({QUrl(QStringLiteral("shortcuts://run-shortcut?name=Plan"))});
    mimeData.setText(QStringLiteral("Plan Day"));
    EXPECT_FALSE(kindClass->isCompatibleWith(mimeData));
    EXPECT_FALSE(kindClass->fromMimeData(mimeData, MimeDataUse::oneResource));
    EXPECT_FALSE(kindClass->fromMimeData(mimeData, MimeDataUse::resourcePerKind));
    EXPECT_FALSE(kindClass->fromURL(QUrl(QStringLiteral("shortcuts://run-shortcut?name=Plan"))));
    // The title and the identifier belong to the class and are answered even for data it refuses.
    EXPECT_EQ(kindClass->titleFor(mimeData), QStringLiteral("Shortcut"));
    EXPECT_EQ(kindClass->identifier(), QStringLiteral("shortcut"));

    // Has to hold before the next line asks the class to make a kind from a name and then uses the
    // result without a null check.
    ASSERT_TRUE(kindClass->takesResourceIdentifiers());
    const auto kind = kindClass->fromResourceIdentifier(QStringLiteral("Plan Day"));
    EXPECT_EQ(kind->jsonObject().value(QStringLiteral("shortcutName")), QStringLiteral("Plan Day"));
    EXPECT_FALSE(kind->canShowInFileManager());
    EXPECT_FALSE(kind->fileManagerURL());
}

// The answer follows the list from the last loadShortcutFolders, not what the tool would say now:
// the tool knows "Plan Day" from the start, yet the kind has no resource until the load. The first
// check therefore needs that no list was loaded before it.
TEST(ShortcutActionType, AShortcutExistsWhileTheLastLoadedListHoldsItsName)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Plan Day"), QStringLiteral("Backup")});
    tool.setFolders({QStringLiteral("Work")});
    tool.setFolder(QStringLiteral("Work"), {QStringLiteral("Backup")});

    const auto planDay = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
    const auto backup = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Backup"));
    EXPECT_FALSE(planDay->hasResource()) << "nothing is loaded yet";
    ShortcutsManager::loadShortcutFolders();
    EXPECT_TRUE(planDay->hasResource());
    EXPECT_TRUE(backup->hasResource()) << "names in folders count";
    // Names are compared with their case, and neither an empty name nor a missing one counts as a
    // shortcut.
    EXPECT_FALSE(ShortcutActionType::fromResourceIdentifier(QStringLiteral("plan day"))->hasResource());
    EXPECT_FALSE(ShortcutActionType::fromResourceIdentifier(QString())->hasResource());
    EXPECT_FALSE(ShortcutActionType().hasResource());
}

// The caller hands in the path of the workspace's input file, and runArguments uses it only when
// the workspace is the input. A file input gives its own path as it is stored, so "~/in.txt" keeps
// its tilde, and an empty path gives the same arguments as no input.
TEST(ShortcutActionType, TheArgumentsFollowTheInput)
{
    struct Case
    {
        const char *name;
        std::optional<ShortcutInput> input;
        QStringList arguments;
    };
    const QString name = QStringLiteral("Plan Day");
    const Case cases[] = {
        {"no input", std::nullopt, {QStringLiteral("run"), name}},
        {"a file input with an empty path", ShortcutInput::file(QString()), {QStringLiteral("run"), name}},
        {"a file input, as stored", ShortcutInput::file(QStringLiteral("~/in.txt")),
            {QStringLiteral("run"), name, QStringLiteral("-i"), QStringLiteral("~/in.txt")}},
        {"the workspace's input file", ShortcutInput::workspaceID(),
            {QStringLiteral("run"), name, QStringLiteral("-i"), QStringLiteral("/tmp/F00D")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto kind = ShortcutActionType::fromResourceIdentifier(name);
        kind->setInput(c.input);
        // The same path goes to each case, so a case that ought to ignore it would show it among
        // its arguments.
        EXPECT_EQ(kind->runArguments(QStringLiteral("/tmp/F00D")), c.arguments);
    }
}

namespace {

// A shortcut resource in a workspace, run with a fake tool, with a private temporary folder.
class ShortcutRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        temporaryFolder = testing_support::temporaryRoot() + QStringLiteral("/tmp");
        QDir().mkpath(temporaryFolder);
        // Set before a run makes its input file, so that the file lands in this folder. As the
        // folder belongs to the test, temporaryFiles() can then tell whether a run has left
        // something behind.
        qputenv("TMPDIR", temporaryFolder.toUtf8());
        // The run's delays, shortened: what counts is their order, not their length.
        platform::UserDefaults::standard().setValue(ShortcutsManager::launchEndDelaySettingKey(), 100);
        // Longer than the 100 ms before launching ends, so the input file is still there when the
        // completion is called.
        platform::UserDefaults::standard().setValue(ShortcutsManager::inputFileLifetimeSettingKey(), 200);
        // The quotes and the ampersand would be taken apart by a shell, so the tests can see that
        // the name reaches the tool as one argument.
        kind = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan \"Day\" & more"));
        action = std::make_shared<Action>(QStringLiteral("R-1"), QStringLiteral("Plan"), Action::Launch::manually,
            false, true, kind, 0, std::nullopt);
        // The id is what the tool has to find in the input file.
        workspace = std::make_shared<Workspace>(QStringLiteral("W-42/x"), QStringLiteral("Work"),
            QList<WorkspaceElementPointer> {}, false, false, std::nullopt, std::nullopt, 0, QString());
        // Only now does the resource belong to a workspace; without one, a run with the workspace
        // as input is refused.
        workspace->setElements({action});
        // Through a context that ends with the fixture: the reporter lives for the process, and
        // a run of this test may still report while the next test runs.
        QObject::connect(&ShortcutRunReporter::shared(), &ShortcutRunReporter::shortcutRunFailed, &receiver,
            [this](const QString &resourceId, const QString &shortcutName, const Error &error) {
                failures << Failure {resourceId, shortcutName, error};
            });
    }

    // Reads the folder anew on each call, so it can be used as a condition to wait for.
    QStringList temporaryFiles() const { return QDir(temporaryFolder).entryList(QDir::Files); }

    // Runs the kind; answers whether runAsHidden succeeded. `ended` counts the completions.
    bool run()
    {
        // Success here means only that the run was accepted. A tool that fails or cannot start
        // still gives true, and its error comes later through the reporter.
        return bool(kind->runAsHidden(false, [this] {
            EXPECT_TRUE(platform::isMainThread());
            ++ended;
            // Noted at the moment of completion, because the input file may be gone by the time
            // the waiting test looks.
            endedFiles = temporaryFiles();
        }));
    }

    // Holds what one signal of the reporter carried, for checks after the wait.
    struct Failure
    {
        QString resourceId;
        QString shortcutName;
        Error error;
    };

    QString temporaryFolder;
    std::shared_ptr<ShortcutActionType> kind;
    ActionPointer action;
    std::shared_ptr<Workspace> workspace;
    QList<Failure> failures;
    int ended = 0;
    QStringList endedFiles;
    QObject receiver; // last, so that it goes first
};

} // namespace

// Follows one run from start to finish: the workspace's id goes into a temporary file, the file's
// path follows "-i", the completion comes after the delay, and the file goes last.
TEST_F(ShortcutRunTest, TheWorkspaceReachesTheToolInAFileThatGoesAfterItsLifetime)
{
    FakeShortcutsTool tool;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(run());
    // No event has been handled since run() returned, so a count above 0 could only come from a
    // completion called within runAsHidden itself.
    EXPECT_EQ(ended, 0) << "the tool runs off the main thread";
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 1; }));
    // The bound lies 10 ms below the 100 ms of SetUp, so a timer that fires slightly early does
    // not fail the test.
    EXPECT_GE(timer.elapsed(), 90) << "a successful run ends its launching the delay after the tool";

    ASSERT_EQ(tool.calls().size(), 1);
    const QStringList arguments = tool.calls().first();
    ASSERT_EQ(arguments.size(), 4);
    EXPECT_EQ(arguments.mid(0, 3),
        (QStringList {QStringLiteral("run"), QStringLiteral("Plan \"Day\" & more"), QStringLiteral("-i")}));
    // Only the folder is fixed; the file's name is left open and is taken from the arguments where
    // it is needed.
    EXPECT_EQ(QFileInfo(arguments.at(3)).absolutePath(), temporaryFolder);
    // The file holds the bare id, with no line feed and no JSON around it.
    EXPECT_EQ(tool.input(), QByteArray("W-42/x"));
    EXPECT_EQ(endedFiles, QStringList {QFileInfo(arguments.at(3)).fileName()}) << "still there when launching ends";

    EXPECT_TRUE(testing_support::waitUntil([&] { return temporaryFiles().isEmpty(); }));
    EXPECT_TRUE(failures.isEmpty());
}

// The failure is reported through the shared reporter and the completion is still called, so a
// caller that waits for the end of launching is not left hanging.
TEST_F(ShortcutRunTest, AFailedRunEndsAtOnceIsReportedAndStillRemovesItsFile)
{
    FakeShortcutsTool tool;
    // Only the quoted part after "Code=1" is meant to be shown: the error reads "Shortcut not
    // found", without the domain and the code.
    tool.setErrorOutput("Error Domain=WFBackgroundShortcutRunnerErrorDomain Code=1 \"Shortcut not found\"\n");
    tool.setStatus(1);
    ASSERT_TRUE(run());
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 1; }));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().resourceId, QStringLiteral("R-1"));
    EXPECT_EQ(failures.first().shortcutName, QStringLiteral("Plan \"Day\" & more"));
    EXPECT_TRUE(failures.first().error.is(ShortcutsError::commandError));
    EXPECT_EQ(failures.first().error.localizedDescription(), QStringLiteral("Shortcut not found"));
    EXPECT_EQ(ShortcutRunReporter::alertTitle(failures.first().error), QStringLiteral("Shortcuts Error"));
    EXPECT_EQ(endedFiles.size(), 1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return temporaryFiles().isEmpty(); }));

    // A failing status alone is a failure as well.
    tool.setErrorOutput("");
    ASSERT_TRUE(run());
    // Above, the completion is awaited and the failure is found with it; here it is the other way
    // round. Both have to be there whichever of them is waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return failures.size() == 2; }));
    EXPECT_EQ(ended, 2);
}

// The script is found and may be executed, but its interpreter does not exist, so starting it
// fails. Such an error is not one of the tool's own and gets the general title "Error" in place of
// "Shortcuts Error".
TEST_F(ShortcutRunTest, AToolThatCannotStartIsReportedAsAnError)
{
    FakeShortcutsTool tool;
    tool.write(QStringLiteral("shortcuts"), "#!/nonexistent/interpreter\n");
    // Leaves the input file out of the run, so that the start is the only thing that can fail.
    kind->setInput(std::nullopt);
    ASSERT_TRUE(run());
    ASSERT_TRUE(testing_support::waitUntil([&] { return failures.size() == 1; }));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(ShortcutRunReporter::alertTitle(failures.first().error), QStringLiteral("Error"));
}

// Runs wait for one another, so a hung one would block those behind it for good without the time
// limit. The first run is stopped and reported, and the second then goes through.
TEST_F(ShortcutRunTest, AHungRunIsStoppedAtItsTimeOutReportedAndTheNextRunGoesOn)
{
    // With false the test puts the tool on PATH itself. The system folders stay behind it, so that
    // ordinary commands can still be found.
    FakeShortcutsTool tool(QStringLiteral("bin"), false);
    qputenv("PATH", (tool.folder() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    // Counted in seconds, so this is 300 ms. The same number appears in the message checked below.
    platform::UserDefaults::standard().setValue(ShortcutsManager::runTimeoutSettingKey(), 0.3);
    kind->setInput(std::nullopt);
    tool.hangOnce();
    ASSERT_TRUE(run());
    // Asked for without waiting, while the first run still has its time limit ahead of it.
    ASSERT_TRUE(run());
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 2; }));
    ASSERT_EQ(failures.size(), 1) << "the hung run fails; the one after it runs";
    EXPECT_EQ(failures.first().resourceId, QStringLiteral("R-1"));
    EXPECT_TRUE(failures.first().error.is(ShortcutsError::commandError));
    EXPECT_EQ(failures.first().error.localizedDescription(),
        QStringLiteral("The shortcut did not finish within 0.3 seconds and was stopped."));
    EXPECT_EQ(tool.calls().size(), 2);
}

// A run keeps the arguments it had when it was asked for. The input is cleared right after the
// first call with no wait between, yet the tool's first call still carries the file path.
TEST_F(ShortcutRunTest, RunsHappenOneAfterTheOtherWithTheirOwnArguments)
{
    FakeShortcutsTool tool;
    kind->setInputPath(QStringLiteral("/home/ada/in put.txt"));
    ASSERT_TRUE(run());
    kind->setInput(std::nullopt);
    ASSERT_TRUE(run());
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 2; }));
    const QString name = QStringLiteral("Plan \"Day\" & more");
    const QList<QStringList> calls {
        {QStringLiteral("run"), name, QStringLiteral("-i"), QStringLiteral("/home/ada/in put.txt")},
        {QStringLiteral("run"), name},
    };
    EXPECT_EQ(tool.calls(), calls);
    EXPECT_TRUE(temporaryFiles().isEmpty()) << "only the workspace input makes a file";
}

// A missing tool is not treated as a failure: runAsHidden succeeds, the completion comes after the
// usual delay, and nothing is reported. No fake tool is made here, since it would be found.
TEST_F(ShortcutRunTest, WithoutTheToolNothingRunsAndLaunchingEndsAfterTheDelay)
{
    const QString empty = testing_support::temporaryRoot() + QStringLiteral("/empty-bin");
    QDir().mkpath(empty);
    qputenv("PATH", empty.toUtf8());
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(run());
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended == 1; }));
    EXPECT_GE(timer.elapsed(), 90);
    EXPECT_TRUE(failures.isEmpty());
    // Waits and does not check at once, as a file made for the run would go only after its
    // lifetime.
    EXPECT_TRUE(testing_support::waitUntil([&] { return temporaryFiles().isEmpty(); }));
}

// These two problems are known before anything is started, so they come back as the result of
// runAsHidden and the completion is not called. A caller must therefore handle the error itself
// and not wait for the end.
TEST_F(ShortcutRunTest, ARunWithoutANameOrWithoutItsWorkspaceFailsAtOnce)
{
    FakeShortcutsTool tool;
    kind->setShortcutName(std::nullopt);
    auto outcome = kind->runAsHidden(false, [this] { ++ended; });
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().is(ShortcutActionTypeError::noShortcutName));

    auto alone = ShortcutActionType::fromResourceIdentifier(QStringLiteral("Plan Day"));
    // The action gives the kind an owner but is not put into a workspace, which leaves the
    // workspace as the one thing missing.
    Action lonely(
        QStringLiteral("R-2"), QStringLiteral("Plan"), Action::Launch::manually, false, true, alone, 0, std::nullopt);
    outcome = alone->runAsHidden(false, [this] { ++ended; });
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().is(ShortcutActionTypeError::noWorkspace));
    EXPECT_FALSE(alone->makeInputFile());

    // There is no condition to wait for when nothing should happen. The 700 ms are well past the
    // 100 ms and 200 ms of SetUp, so a late completion or a call of the tool would have shown by
    // then.
    testing_support::spinEventLoop(700ms);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(tool.calls().isEmpty());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}
