/*
 * Checks how workspaces, actions and separators are read from JSON, written back, archived and
 * copied. Most tests start from a dictionary made by the support helpers, change a key or two,
 * pass it to a fromJson function and then look either at the object or at the key named in the
 * error. Reading a workspace reads its elements as well, and those it cannot read are held aside
 * and written back in place, so a round trip must give the same array. The copy tests check the
 * opposite: which values carry over and which start afresh.
 */
#include "tests/support/ModelTestSupport.h"
#include "tests/support/TestActionType.h"
#include "app/model/Action.h"
#include "app/model/JsonStoreError.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the dictionary by value, so the caller's base stays whole and can serve every row of a
// table. Removing a key that is not there does nothing.
QJsonObject without(QJsonObject dictionary, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        dictionary.remove(QLatin1String(key));
    return dictionary;
}

// An existing key is replaced, not doubled, so this also serves to give a required key a value of
// the wrong type.
QJsonObject with(QJsonObject dictionary, const char *key, const QJsonValue &value)
{
    dictionary.insert(QLatin1String(key), value);
    return dictionary;
}

// Sorted here so that the comparisons depend only on which keys are present, not on their order.
QStringList sortedKeys(const QJsonObject &dictionary)
{
    QStringList keys = dictionary.keys();
    keys.sort();
    return keys;
}

} // namespace

TEST(WorkspaceJson, RoundTripKeepsEveryValueNullsAndTheDateExactly)
{
    QJsonObject source = workspaceJson(QStringLiteral("W-1"), QStringLiteral("Work"),
        QJsonArray {testActionJson(QStringLiteral("A-1"), QStringLiteral("Mail")),
            QJsonObject {{QLatin1String("identifier"), QStringLiteral("separator")},
                {QLatin1String("title"), QStringLiteral("Tools")}}});
    source.insert(QLatin1String("note"), QStringLiteral("- [ ] call"));
    source.insert(QLatin1String("isArchived"), true);
    source.insert(QLatin1String("numberOfRuns"), 12);
    // The fraction has to survive as the same double; a detour through whole seconds or
    // milliseconds would lose digits and fail the exact comparison.
    source.insert(QLatin1String("lastOpen"), 756123456.789123);
    source.insert(QLatin1String("iconName"), QStringLiteral("house.png"));
    source.insert(QLatin1String("isCustomIcon"), false);

    auto workspace = Workspace::fromJson(source);
    ASSERT_TRUE(workspace.has_value()) << workspace.error().localizedDescription().toStdString();
    EXPECT_EQ((*workspace)->lastOpen()->secondsSinceReferenceDate(), 756123456.789123);
    EXPECT_EQ((*workspace)->iconName(), QStringLiteral("house.png"));
    EXPECT_EQ((*workspace)->isCustomIcon(), false);
    ASSERT_EQ((*workspace)->elements().size(), 2);
    // Reading also ties the elements to their owner: each checked element points back to this
    // workspace, as its workspace or as its delegate.
    EXPECT_EQ((*workspace)->elements().at(0)->workspace(), workspace->get());
    EXPECT_EQ((*workspace)->actions().at(0)->delegate(), workspace->get());
    EXPECT_EQ((*workspace)->separators().at(0)->delegate(), workspace->get());

    // Written back, the file form is the same (through text, as on disk).
    const QByteArray written = QJsonDocument((*workspace)->jsonObject()).toJson();
    // Compared with the source itself, so a key that is lost, added or changed in type on the way
    // fails here.
    EXPECT_EQ(QJsonDocument::fromJson(written).object(), source);
    // The exact set of keys: a new stored key has to be added here, and in the source above for
    // the round trip to match.
    EXPECT_EQ(sortedKeys((*workspace)->jsonObject()),
        QStringList({u"elements"_s, u"iconName"_s, u"id"_s, u"isArchived"_s, u"isCustomIcon"_s, u"isTemplate"_s,
            u"lastOpen"_s, u"name"_s, u"note"_s, u"numberOfRuns"_s}));
}

TEST(WorkspaceJson, AbsentOptionalsAreWrittenAsNullAndReadBackAbsent)
{
    auto workspace = Workspace::fromJson(workspaceJson(QStringLiteral("W"), QStringLiteral("Empty")));
    ASSERT_TRUE(workspace.has_value());
    EXPECT_TRUE((*workspace)->elements().isEmpty());
    EXPECT_EQ((*workspace)->lastOpen(), std::nullopt);
    EXPECT_EQ((*workspace)->isCustomIcon(), std::nullopt);
    EXPECT_EQ((*workspace)->iconName(), std::nullopt);
    const QJsonObject written = (*workspace)->jsonObject();
    // The keys must be present with a null value. In Qt a missing key gives an undefined value,
    // which is not null, so leaving the key out would fail as well.
    for (const char *key : {"isCustomIcon", "iconName", "lastOpen"}) {
        EXPECT_TRUE(written.contains(QLatin1String(key))) << key;
        EXPECT_TRUE(written.value(QLatin1String(key)).isNull()) << key;
    }
    auto again = Workspace::fromJson(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ((*again)->lastOpen(), std::nullopt);
    EXPECT_EQ((*again)->iconName(), std::nullopt);
}

TEST(WorkspaceJson, TheEpochIsTheFirstOfJanuary2001Utc)
{
    // Zero is a real date, not a missing one: it must read as the epoch itself.
    auto workspace = Workspace::fromJson(with(workspaceJson(QStringLiteral("W"), QStringLiteral("N")), "lastOpen", 0));
    ASSERT_TRUE(workspace.has_value());
    EXPECT_EQ((*workspace)->lastOpen()->toDateTime(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // One day after the epoch is 24 * 60 * 60 = 86400 seconds.
    EXPECT_EQ(
        AbsoluteTime::fromDateTime(QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC)).secondsSinceReferenceDate(),
        86400.0);
}

// Order is tested by removing two keys at once: the error names the one that is read first. A
// required key that is missing or of the wrong type fails the workspace, while an optional one of
// the wrong type counts as absent.
TEST(WorkspaceJson, RequiredKeysAreReadInOrderAndWrongOptionalsIgnored)
{
    const QJsonObject good = workspaceJson(QStringLiteral("W"), QStringLiteral("N"));
    struct Case
    {
        const char *name;
        QJsonObject dictionary;
        const char *failingKey; // nullptr: reads
    };
    // For example, without both "note" and "name" the error names "note", and without both "id"
    // and "note" it names "id", so the order is id, note, name. The value 3.5 is a number but not
    // a whole one, so it fails as a count of runs.
    const std::vector<Case> cases {
        {"note is read before name", without(good, {"note", "name"}), "note"},
        {"id first of all", without(good, {"id", "note"}), "id"},
        {"name before the flags", without(good, {"name", "isArchived"}), "name"},
        {"isArchived", with(good, "isArchived", QStringLiteral("yes")), "isArchived"},
        {"isTemplate", without(good, {"isTemplate"}), "isTemplate"},
        {"numberOfRuns must be integral", with(good, "numberOfRuns", 3.5), "numberOfRuns"},
        {"elements last", without(good, {"elements"}), "elements"},
        {"elements must be objects", with(good, "elements", QJsonArray {1}), "elements"},
        {"iconName as a number is ignored", with(good, "iconName", 7), nullptr},
        {"isCustomIcon as text is ignored", with(good, "isCustomIcon", QStringLiteral("x")), nullptr},
        {"lastOpen as text is ignored", with(good, "lastOpen", QStringLiteral("today")), nullptr},
        {"optionals may be missing", without(good, {"iconName", "isCustomIcon", "lastOpen"}), nullptr},
    };
    for (const Case &c : cases) {
        auto workspace = Workspace::fromJson(c.dictionary);
        if (!c.failingKey) {
            ASSERT_TRUE(workspace.has_value()) << c.name;
            // All three optionals are checked on every row that reads, so ignoring one bad value
            // must not disturb the other two.
            EXPECT_EQ((*workspace)->iconName(), std::nullopt) << c.name;
            EXPECT_EQ((*workspace)->isCustomIcon(), std::nullopt) << c.name;
            EXPECT_EQ((*workspace)->lastOpen(), std::nullopt) << c.name;
            continue;
        }
        ASSERT_FALSE(workspace.has_value()) << c.name;
        EXPECT_EQ(dictionaryErrorKey(workspace.error()), QLatin1String(c.failingKey)) << c.name;
    }
}

TEST(WorkspaceJson, UnreadableElementsAreKeptAndWrittenBackInPlace)
{
    // A well-formed action apart from its kind, "hologram", which is not registered; the extra
    // "beam" key shows that the whole dictionary is kept, not just the known part.
    const QJsonObject unknownKind = [] {
        QJsonObject action = testActionJson(QStringLiteral("A-2"), QStringLiteral("Future"));
        action.insert(QLatin1String("type"),
            QJsonObject {{QLatin1String("identifier"), QStringLiteral("hologram")}, {QLatin1String("beam"), 3}});
        return action;
    }();
    const QJsonObject separator {
        {QLatin1String("identifier"), QStringLiteral("separator")}, {QLatin1String("title"), QStringLiteral("Tools")}};
    const QJsonObject noIdentifier {{QLatin1String("title"), QStringLiteral("orphan")}};
    const QJsonObject unknownElement {
        {QLatin1String("identifier"), QStringLiteral("group")}, {QLatin1String("members"), QJsonArray {1, 2}}};
    // Differs from a real separator only in its capital letter: identifiers are matched by case,
    // so this one is kept unread.
    const QJsonObject capitalS {
        {QLatin1String("identifier"), QStringLiteral("Separator")}, {QLatin1String("title"), QStringLiteral("x")}};
    const QJsonObject first = testActionJson(QStringLiteral("A-1"), QStringLiteral("First"));
    // The unreadable elements stand before, between and after the readable ones, so each position
    // has to be remembered. Two of the six can be read, "first" and "separator"; the other four
    // are kept.
    const QJsonArray elements {unknownKind, first, separator, noIdentifier, unknownElement, capitalS};

    auto workspace = Workspace::fromJson(workspaceJson(QStringLiteral("W"), QStringLiteral("N"), elements));
    ASSERT_TRUE(workspace.has_value());
    // Only what this version knows is shown and run.
    ASSERT_EQ((*workspace)->elements().size(), 2);
    EXPECT_EQ((*workspace)->actions().size(), 1);
    EXPECT_EQ((*workspace)->separators().at(0)->title(), QStringLiteral("Tools"));
    EXPECT_EQ((*workspace)->keptElementCount(), 4);

    // A load-save cycle gives the same array, in the same order.
    EXPECT_EQ((*workspace)->jsonObject().value(QLatin1String("elements")).toArray(), elements);

    // Kept elements stay behind the element they followed; when that one is removed, they
    // move to the end rather than being lost.
    (*workspace)->removeElement(*(*workspace)->elements().at(1));
    const QJsonArray afterRemoval = (*workspace)->jsonObject().value(QLatin1String("elements")).toArray();
    // The unknown kind stood before every readable element and stays in front. The three that
    // followed the separator now come last, in their old order.
    EXPECT_EQ(afterRemoval, (QJsonArray {unknownKind, first, noIdentifier, unknownElement, capitalS}));
}

// The "launch" text decides when it is present, even if it is unknown. Only when it is missing or
// not text does the older "isAutomatic" flag decide: true gives onStart, false gives manually.
TEST(ActionJson, LaunchModeAndDelayReading)
{
    const QJsonObject base = testActionJson(QStringLiteral("A"), QStringLiteral("Mail"));
    struct Case
    {
        const char *name;
        QJsonObject dictionary;
        std::optional<Action::Launch> launch; // none: fails
        // Defaults to no delay, so only the rows that expect one name it. A delay of the wrong
        // type is dropped without failing the action.
        std::optional<double> delay = std::nullopt;
    };
    // In the first row "onFinish" wins although "isAutomatic" is true. In the fourth, "launch" is
    // the number 5, so the true flag is used and gives onStart.
    const std::vector<Case> cases {
        {"launch wins over isAutomatic", with(with(base, "launch", QStringLiteral("onFinish")), "isAutomatic", true),
            Action::Launch::onFinish},
        {"unknown launch text", with(base, "launch", QStringLiteral("later")), Action::Launch::manually},
        {"older file: isAutomatic true", with(without(base, {"launch"}), "isAutomatic", true), Action::Launch::onStart},
        {"launch not text falls back", with(with(base, "launch", 5), "isAutomatic", true), Action::Launch::onStart},
        {"launch null falls back", with(base, "launch", QJsonValue(QJsonValue::Null)), Action::Launch::manually},
        {"neither", without(base, {"launch", "isAutomatic"}), std::nullopt},
        {"delay as text is ignored", with(base, "launchDelay", QStringLiteral("3")), Action::Launch::manually},
        {"delay with fraction", with(base, "launchDelay", 2.5), Action::Launch::manually, 2.5},
        {"delay as Boolean counts as a number", with(base, "launchDelay", true), Action::Launch::manually, 1.0},
    };
    for (const Case &c : cases) {
        auto action = Action::fromJson(c.dictionary);
        if (!c.launch) {
            ASSERT_FALSE(action.has_value()) << c.name;
            // With both keys missing the error names "isAutomatic", because that is the last one
            // tried.
            EXPECT_EQ(dictionaryErrorKey(action.error()), QStringLiteral("isAutomatic")) << c.name;
            continue;
        }
        ASSERT_TRUE(action.has_value()) << c.name;
        EXPECT_EQ((*action)->launch(), *c.launch) << c.name;
        EXPECT_EQ((*action)->launchDelay(), c.delay) << c.name;
    }
}

// An action fails in one of two ways: a missing or mistyped key of its own is named in the error,
// while a kind that cannot be built from its dictionary gives a parsing error without a key to
// check.
TEST(ActionJson, RequiredKeysInOrderAndKindsThatCannotBeRead)
{
    const QJsonObject base = testActionJson(QStringLiteral("A"), QStringLiteral("Mail"));
    struct Case
    {
        const char *name;
        QJsonObject dictionary;
        const char *failingKey; // nullptr: a JsonStoreError::parsingError
    };
    // As with workspaces, each of the first five rows removes two neighbouring keys and expects
    // the earlier one. Together they fix the order id, name, isHidden, isEnabled, numberOfRuns,
    // type.
    const std::vector<Case> cases {
        {"id before name", without(base, {"id", "name"}), "id"},
        {"name before isHidden", without(base, {"name", "isHidden"}), "name"},
        {"isHidden before isEnabled", without(base, {"isHidden", "isEnabled"}), "isHidden"},
        {"isEnabled before numberOfRuns", without(base, {"isEnabled", "numberOfRuns"}), "isEnabled"},
        {"numberOfRuns before type", without(base, {"numberOfRuns", "type"}), "numberOfRuns"},
        {"type must be an object", with(base, "type", QStringLiteral("file")), "type"},
        {"unknown kind", with(base, "type", QJsonObject {{QLatin1String("identifier"), QStringLiteral("hologram")}}),
            nullptr},
        {"kind without identifier", with(base, "type", QJsonObject {{QLatin1String("target"), QStringLiteral("x")}}),
            nullptr},
        {"empty kind", with(base, "type", QJsonObject()), nullptr},
        {"kind whose own reading fails",
            with(base, "type",
                QJsonObject {
                    {QLatin1String("identifier"), QStringLiteral("test-kind")}, {QLatin1String("broken"), true}}),
            nullptr},
    };
    for (const Case &c : cases) {
        auto action = Action::fromJson(c.dictionary);
        ASSERT_FALSE(action.has_value()) << c.name;
        if (c.failingKey)
            EXPECT_EQ(dictionaryErrorKey(action.error()), QLatin1String(c.failingKey)) << c.name;
        else
            EXPECT_TRUE(action.error().is(JsonStoreError::parsingError)) << c.name;
    }
}

TEST(ActionJson, WritesTenKeysWithNullDelayAndTheLaunchText)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = QStringLiteral("/tmp");
    Action action(
        QStringLiteral("A-9"), QStringLiteral("Notes"), Action::Launch::onFinish, true, false, kind, 4, std::nullopt);
    // The constructor ties the kind to its action, so nothing has to be set afterwards.
    EXPECT_EQ(kind->action(), &action);
    EXPECT_EQ(kind->delegate(), &action);

    const QJsonObject written = action.jsonObject();
    EXPECT_EQ(sortedKeys(written),
        QStringList({u"id"_s, u"identifier"_s, u"isAutomatic"_s, u"isEnabled"_s, u"isHidden"_s, u"launch"_s,
            u"launchDelay"_s, u"name"_s, u"numberOfRuns"_s, u"type"_s}));
    EXPECT_EQ(written.value(QLatin1String("identifier")).toString(), QStringLiteral("action"));
    // A missing delay is written as null rather than left out, which keeps the set of keys the
    // same for every action.
    EXPECT_TRUE(written.value(QLatin1String("launchDelay")).isNull());
    EXPECT_EQ(written.value(QLatin1String("launch")).toString(), QStringLiteral("onFinish"));
    // The fallback is true, so false can only come from a Boolean really written there. The old
    // flag stays false for onFinish, since it has no way to express that mode.
    EXPECT_EQ(written.value(QLatin1String("isAutomatic")).toBool(true), false);
    EXPECT_EQ(written.value(QLatin1String("type")).toObject().value(QLatin1String("identifier")).toString(),
        QStringLiteral("test-kind"));

    // Goes through text, as a saved file would, rather than handing the same object back.
    auto read = Action::fromJson(QJsonDocument::fromJson(QJsonDocument(written).toJson()).object());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ((*read)->jsonObject(), written);
}

TEST(ActionJson, LaunchCasesByTextRawValueAndScriptingCode)
{
    EXPECT_EQ(Action::launchFromString(QStringLiteral("onStart")), Action::Launch::onStart);
    // The text is matched by case, and an unknown one gives nothing here. It is the action's own
    // reading that turns an unknown text into manually.
    EXPECT_EQ(Action::launchFromString(QStringLiteral("OnStart")), std::nullopt);
    EXPECT_EQ(Action::launchFromRawValue(2), Action::Launch::onFinish);
    // Raw values outside the known cases give nothing instead of a cast to an invalid case.
    EXPECT_EQ(Action::launchFromRawValue(3), std::nullopt);
    EXPECT_EQ(Action::launchFromScriptingCode(QStringLiteral("lmma")), Action::Launch::manually);
    EXPECT_EQ(Action::scriptingCode(Action::Launch::onFinish), QStringLiteral("lmof"));
}

TEST(ActionArchive, RoundTripAndMissingParts)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = QStringLiteral("/srv");
    Action action(QStringLiteral("A-1"), QStringLiteral("Server"), Action::Launch::onFinish, true, true, kind, 7, 1.5);
    const auto restored = Action::fromArchive(action.archive());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->jsonObject(), action.jsonObject());
    // The restored kind must point to the restored action, not to the one that was archived.
    EXPECT_EQ(restored->type()->action(), restored.get());

    EXPECT_FALSE(Action::fromArchive(QByteArray("not an archive")));
    // A kind that cannot be rebuilt makes no resource.
    auto unknown = std::make_shared<TestActionType>();
    Action orphan(
        QStringLiteral("A-2"), QStringLiteral("X"), Action::Launch::manually, false, true, unknown, 0, std::nullopt);
    QByteArray data = orphan.archive();
    // Both names are nine bytes long, so lengths and offsets inside the archive still hold. What
    // fails is the lookup of the kind, not the decoding of the archive.
    data.replace("test-kind", "test-king");
    EXPECT_FALSE(Action::fromArchive(data));
}

TEST(SeparatorJson, ReadsTitleAndWritesItBackWithTheKeysItDoesNotKnow)
{
    auto separator = Separator::fromJson(parseObject(R"({"identifier":"separator","title":"Tools","extra":1})"));
    ASSERT_TRUE(separator.has_value());
    EXPECT_EQ((*separator)->title(), QStringLiteral("Tools"));
    // The unknown "extra" key comes back when the separator is written, so saving does not strip
    // what another program stored there.
    EXPECT_EQ((*separator)->jsonObject(), parseObject(R"({"identifier":"separator","title":"Tools","extra":1})"));
    EXPECT_EQ(Separator(QStringLiteral("Kit")).jsonObject(), parseObject(R"({"identifier":"separator","title":"Kit"})"));
    EXPECT_EQ((*separator)->previewItemTitle(), QStringLiteral("Separator"));

    // A title that is missing and one that is a number fail alike, both naming "title". The
    // builder turns the same failures into no element.
    for (const char *bad : {R"({"identifier":"separator"})", R"({"identifier":"separator","title":3})"}) {
        auto failed = Separator::fromJson(parseObject(bad));
        ASSERT_FALSE(failed.has_value()) << bad;
        EXPECT_EQ(dictionaryErrorKey(failed.error()), QStringLiteral("title")) << bad;
        EXPECT_FALSE(WorkspaceElementBuilder().element(parseObject(bad))) << bad;
    }
    EXPECT_FALSE(WorkspaceElementBuilder().element(parseObject(R"({"identifier":"Separator","title":"x"})")));
    EXPECT_FALSE(WorkspaceElementBuilder().element(QJsonObject()));

    // Identifiers are not stored: every read makes new ones.
    const QJsonObject dictionary = parseObject(R"({"identifier":"separator","title":""})");
    EXPECT_NE(WorkspaceElementBuilder().element(dictionary)->id(), WorkspaceElementBuilder().element(dictionary)->id());
}

TEST(ModelCopies, ActionAndWorkspaceCopiesGetFreshIdentities)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = QStringLiteral("inbox");
    auto mail = std::make_shared<Action>(
        QStringLiteral("A-1"), QStringLiteral("Mail"), Action::Launch::onFinish, true, false, kind, 9, 3.0);
    // With false the copy's name gets the suffix; with true it stays as it was. Either way the
    // copy is a new object.
    const auto copied = mail->copy(false);
    EXPECT_EQ(copied->name(), QStringLiteral("Mail (Copy)"));
    EXPECT_NE(copied->id(), mail->id());
    // The length of a UUID as text without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(copied->id().size(), 36);
    EXPECT_EQ(copied->numberOfRuns(), 0);
    EXPECT_EQ(copied->launch(), Action::Launch::onFinish);
    EXPECT_EQ(copied->launchDelay(), 3.0);
    EXPECT_TRUE(copied->isHidden());
    EXPECT_FALSE(copied->isEnabled());
    // The kind is copied too, with equal contents but as a separate object. A shared one could
    // point back to only one of the two actions.
    EXPECT_NE(copied->type(), mail->type());
    EXPECT_EQ(copied->type()->jsonObject(), kind->jsonObject());
    EXPECT_EQ(copied->type()->action(), copied.get());
    EXPECT_EQ(mail->copy(true)->name(), QStringLiteral("Mail"));

    // Declared before the workspaces that point to it, so it is destroyed after them.
    RecordingWorkspaceDelegate store;
    auto work = std::make_shared<Workspace>(QStringLiteral("W-1"), QStringLiteral("Work"),
        QList<WorkspaceElementPointer> {mail, std::make_shared<Separator>(u"Tools"_s)}, true, false, true,
        QStringLiteral("house.png"), 5, QStringLiteral("n"));
    work->setDelegate(&store);
    const auto workCopy = work->copy(false);
    EXPECT_EQ(workCopy->name(), QStringLiteral("Work (Copy)"));
    EXPECT_EQ(work->copy(true)->name(), QStringLiteral("Work"));
    EXPECT_NE(workCopy->id(), work->id());
    EXPECT_EQ(workCopy->numberOfRuns(), 0);
    EXPECT_TRUE(workCopy->isArchived());
    EXPECT_EQ(workCopy->iconName(), QStringLiteral("house.png"));
    EXPECT_EQ(workCopy->note(), QStringLiteral("n"));
    // The copy reports to the same delegate as its source.
    EXPECT_EQ(workCopy->delegate(), &store);
    ASSERT_EQ(workCopy->elements().size(), 2);
    EXPECT_NE(workCopy->elements().at(0)->id(), mail->id());
    // Only the workspace's own name gets the suffix: its actions are copied with their names
    // unchanged, though with new ids.
    EXPECT_EQ(workCopy->actions().at(0)->name(), QStringLiteral("Mail"));
    EXPECT_EQ(workCopy->elements().at(1)->workspace(), workCopy.get());
    // The copy counts as opened just now. The five seconds leave room for a slow run, as the two
    // times are taken one after the other.
    EXPECT_LT(
        std::abs(workCopy->lastOpen()->secondsSinceReferenceDate() - AbsoluteTime::now().secondsSinceReferenceDate()),
        5.0);
    // Making copies must not look like an edit: the delegate gets no notice, though the copy
    // already has it set.
    EXPECT_TRUE(store.notices.isEmpty());
}
