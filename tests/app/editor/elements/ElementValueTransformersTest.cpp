/*
 * Checks the named transformers that turn model objects and plain values into what the editor's
 * controls display, and back again. Most cases are table rows of name, input and expected
 * QVariant, sent through forward or reverse, which look the transformer up in the framework's
 * registry, and compared by expectSame. Writing into a resource is a separate path through write,
 * which is told the target resource on every call. The workspace and plug-in tests also depend on
 * process-wide state: the shared workspace store and the provider of the plug-ins folder.
 */
#include "app/editor/elements/ElementValueTransformers.h"
#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ElementValueTransformers::objectValue;

namespace {

// The one text fills both of Action's first two parameters. Leaving out the delay gives a resource
// with no delay at all, which the tables treat differently from a delay of zero.
ActionPointer resource(const QString &name, Action::Launch launch = Action::Launch::manually,
    std::optional<double> delay = std::nullopt, bool hidden = false)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = u"t"_s;
    return std::make_shared<Action>(name, name, launch, hidden, true, std::move(kind), 0, delay);
}

// Through the framework's registry, as the panes' controls find them.
QVariant forward(const char *name, const QVariant &value)
{
    // Called on each lookup so that a test can run alone or in any order. Registering again
    // therefore has to stay harmless.
    ElementValueTransformers::registerAll();
    const auto transformer = ValueTransformer::valueTransformer(QString::fromLatin1(name));
    EXPECT_TRUE(transformer) << name;
    // The expectation above does not stop the function, so a missing transformer is guarded
    // against here and yields an invalid value.
    return transformer ? transformer->transformedValue(value) : QVariant();
}

// Only computes the value that a control's answer stands for. No resource is passed in, so nothing
// can be stored by this route.
QVariant reverse(const char *name, const QVariant &value)
{
    ElementValueTransformers::registerAll();
    const auto transformer = ValueTransformer::valueTransformer(QString::fromLatin1(name));
    EXPECT_TRUE(transformer) << name;
    return transformer ? transformer->reverseTransformedValue(value) : QVariant();
}

// The return value tells whether the named transformer writes into resources at all; one that only
// converts values answers false.
bool write(const char *name, const QVariant &value, Action &resource)
{
    return ElementValueTransformers::writeIntoResource(QString::fromLatin1(name), value, resource);
}

// An invalid QVariant stands for "nothing".
void expectSame(const QVariant &actual, const QVariant &expected)
{
    // Validity is compared first, and when nothing is expected the check ends there, as there is
    // no type or value to look at.
    EXPECT_EQ(actual.isValid(), expected.isValid()) << (actual.isValid() ? actual.typeName() : "none");
    if (expected.isValid()) {
        // QVariant compares numbers across types, so 0 and false would pass as equal. Checking the
        // type id as well makes a row expecting a bool fail when an int comes back.
        EXPECT_EQ(actual.typeId(), expected.typeId()) << actual.typeName() << " " << expected.typeName();
        EXPECT_EQ(actual, expected);
    }
}

TEST(ValueTransformers, TheValueTransformersForward)
{
    const ActionPointer manual = resource(u"manual"_s);
    // Same mode as shortDelay but with 2.0 instead of 0.5. The delay time is shown for this one
    // and hidden for 0.5, so the length matters as well as the mode.
    const ActionPointer onStart = resource(u"start"_s, Action::Launch::onStart, 2.0);
    const ActionPointer onFinish = resource(u"finish"_s, Action::Launch::onFinish);
    const ActionPointer shortDelay = resource(u"short"_s, Action::Launch::onStart, 0.5);
    const ActionPointer hidden = resource(u"hidden"_s, Action::Launch::manually, std::nullopt, true);
    // The tables take raw pointers from these shared pointers, so the owners are locals that
    // outlive every row.
    auto separator = std::make_shared<Separator>(u"Line"_s);
    const QVariant none;
    const QVariant text = u"/home/me/notes.txt"_s;
    // A valid QVariant holding an empty string, as opposed to none, which holds nothing.
    // Transformers meet both, and the rows keep them apart.
    const QVariant empty = QString();
    struct Case
    {
        const char *name;
        QVariant input;
        QVariant expected;
    };
    // Some rows fix results that are easy to lose in a rewrite. 0.5 counts as false although
    // QVariant's own toBool would call it true. Uppercasing "ß" lengthens the text to "SS".
    // Trimming removes spaces and tabs but stops at a line break, so " \t a b\n \t" becomes "a
    // b\n". A path ending in a slash still gives its last folder, "me", and the root gives "/". A
    // colour asked for with something other than a bool answers the bool false, not a colour.
    const Case cases[] = {
        {"StringNSUrlTransformer", text, QUrl::fromLocalFile(u"/home/me/notes.txt"_s)},
        {"StringNSUrlTransformer", 3, none},
        {"StringToBoolTransformer", text, true},
        {"StringToBoolTransformer", empty, false},
        {"StringToBoolTransformer", none, false},
        {"StringToBoolNegateTransformer", text, false},
        {"StringToBoolNegateTransformer", empty, true},
        {"StringToBoolNegateTransformer", none, true},
        {"PathToFileNameTransformer", text, u"notes.txt"_s},
        {"PathToFileNameTransformer", u"/home/me/"_s, u"me"_s},
        {"PathToFileNameTransformer", u"/"_s, u"/"_s},
        {"PathToFileNameTransformer", none, true},
        {"IntToBoolTransformer", 0, false},
        {"IntToBoolTransformer", 3, true},
        {"IntToBoolTransformer", 0.5, false},
        {"IntToBoolTransformer", text, false},
        {"UppercaseTransformer", u"abc ß"_s, u"ABC SS"_s},
        {"UppercaseTransformer", 1, none},
        {"TrimmingWhitespacesTransformer", u" \t a b\n \t"_s, u"a b\n"_s},
        {"TrimmingWhitespacesTransformer", none, none},
        {"BoolToPurpleColorTransformer", true, QColor(0x8F, 0x35, 0x96)},
        {"BoolToPurpleColorTransformer", false, QColor(Qt::transparent)},
        {"BoolToPurpleColorTransformer", text, false},
        {"BoolToPurpleColorTransformer", none, false},
        {"WorkspaceElementToActionTransformer", objectValue(manual.get()), objectValue(manual.get())},
        {"WorkspaceElementToActionTransformer", objectValue(separator.get()), none},
        {"WorkspaceElementToSeparatorTransformer", objectValue(separator.get()), objectValue(separator.get())},
        {"WorkspaceElementToSeparatorTransformer", objectValue(manual.get()), none},
        {"WorkspaceElementToBoxIsHiddenTransformer", objectValue(separator.get()), true},
        {"WorkspaceElementToBoxIsHiddenTransformer", objectValue(manual.get()), false},
        {"WorkspaceElementToBoxIsHiddenTransformer", none, false},
        {"WorkspaceElementToNegatedIsAutomaticTransformer", objectValue(onStart.get()), false},
        {"WorkspaceElementToNegatedIsAutomaticTransformer", objectValue(onFinish.get()), true},
        {"WorkspaceElementToNegatedIsAutomaticTransformer", none, none},
        {"WorkspaceElementToHiddenTransformer", objectValue(manual.get()), true},
        {"WorkspaceElementToHideLaunchOptionsTransformer", objectValue(onStart.get()), false},
        {"WorkspaceElementToHideDelayTimeTransformer", objectValue(onStart.get()), false},
        {"WorkspaceElementToHideDelayTimeTransformer", objectValue(shortDelay.get()), true},
        {"WorkspaceElementToHideDelayTimeTransformer", objectValue(manual.get()), true},
        {"WorkspaceElementToHideDelayTimeTransformer", none, true},
        {"WorkspaceElementToActionIsAutomaticTransformer", objectValue(onStart.get()), true},
        {"WorkspaceElementToActionIsAutomaticTransformer", objectValue(onFinish.get()), false},
        {"WorkspaceElementToActionIsAutomaticTransformer", objectValue(separator.get()), none},
        {"WorkspaceElementToActionIsHiddenTransformer", objectValue(hidden.get()), true},
        {"WorkspaceElementToActionIsHiddenTransformer", none, none},
        {"WorkspaceElementToActionLaunchDelayTransformer", objectValue(onStart.get()), 2.0},
        {"WorkspaceElementToActionLaunchDelayTransformer", objectValue(manual.get()), none},
        {"ActionApplicationsToIsRemovingEnabledTransformer", QStringList(), false},
        {"ActionApplicationsToIsRemovingEnabledTransformer", none, false},
    };
    // An unknown name gives null and not a transformer that does nothing, so a caller has to check
    // the result.
    EXPECT_EQ(ElementValueTransformers::named(u"NoSuchTransformer"_s), nullptr);
    for (const Case &c : cases) {
        // Object pointers have no useful text, so the type name is added to tell their rows apart
        // in a failure message.
        SCOPED_TRACE(std::string(c.name) + " <- " + c.input.toString().toStdString() + " " + (c.input.isValid() ? c.input.typeName() : "none"));
        expectSame(forward(c.name, c.input), c.expected);
    }
}

// Covers the way back from a control's value. Uppercasing and trimming do the same work in both
// directions, and a transformer without a way back, such as StringToBoolTransformer, gives an
// invalid value.
TEST(ValueTransformers, TheReversibleOnesGoBack)
{
    struct Case
    {
        const char *name;
        QVariant input;
        QVariant expected;
    };
    // Only numbers and bools count as an answer for the switches: "yes" gives false, though
    // QVariant's toBool would make it true. An empty delay field becomes 0.0 and not nothing. The
    // URL row needs a real QUrl; the plain string "/a" is refused.
    const Case cases[] = {
        {"WorkspaceElementToActionIsAutomaticTransformer", true, true},
        {"WorkspaceElementToActionIsAutomaticTransformer", 0, false},
        {"WorkspaceElementToActionIsAutomaticTransformer", u"yes"_s, false},
        {"WorkspaceElementToActionIsHiddenTransformer", 1, true},
        {"WorkspaceElementToActionIsHiddenTransformer", QVariant(), false},
        {"WorkspaceElementToActionLaunchDelayTransformer", 4.5, 4.5},
        {"WorkspaceElementToActionLaunchDelayTransformer", QVariant(), 0.0},
        {"StringNSUrlTransformer", QUrl::fromLocalFile(u"/a/b c"_s), u"/a/b c"_s},
        {"StringNSUrlTransformer", u"/a"_s, QVariant()},
        {"UppercaseTransformer", u"abc"_s, u"ABC"_s},
        {"TrimmingWhitespacesTransformer", u" x "_s, u"x"_s},
        {"StringToBoolTransformer", u"x"_s, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.input.toString().toStdString());
        expectSame(reverse(c.name, c.input), c.expected);
    }
}

TEST(ValueTransformers, AControlsAnswerIsWrittenIntoTheResourceItShows)
{
    const ActionPointer onFinish = resource(u"finish"_s, Action::Launch::onFinish);
    // A resource that runs on finish already reads as not automatic, so false is the very answer
    // the control was showing. Writing it back still has an effect: the mode drops from onFinish
    // to manually.
    EXPECT_TRUE(write("WorkspaceElementToActionIsAutomaticTransformer", false, *onFinish));
    EXPECT_EQ(onFinish->launch(), Action::Launch::manually) << "a resource that ran on finish becomes manual";
    EXPECT_TRUE(write("WorkspaceElementToActionIsAutomaticTransformer", true, *onFinish));
    EXPECT_TRUE(onFinish->isAutomatic());
    EXPECT_TRUE(write("WorkspaceElementToActionIsHiddenTransformer", true, *onFinish));
    EXPECT_TRUE(onFinish->isHidden());
    // The resource starts with no delay. Nothing is turned into 0.0 on the way in, as in the
    // reverse table, so afterwards it has a delay of zero.
    EXPECT_TRUE(write("WorkspaceElementToActionLaunchDelayTransformer", QVariant(), *onFinish));
    EXPECT_EQ(onFinish->launchDelay(), 0.0) << "a number, not none";
    // This transformer has no place in a resource to write to, so the call reports false.
    EXPECT_FALSE(write("UppercaseTransformer", u"x"_s, *onFinish));
}

TEST(ValueTransformers, OneTransformerServingTwoPanesWritesOnlyIntoTheResourceItIsGiven)
{
    // Two panes bound through the one registered transformer: the first shows A, the second
    // shows B afterwards; the first pane's edit must still land in A.
    const ActionPointer a = resource(u"a"_s);
    const ActionPointer b = resource(u"b"_s);
    const char *name = "WorkspaceElementToActionIsHiddenTransformer";
    // Showing A and then B sets the trap: a transformer that remembered its last input would now
    // hold B, and the write below would go there.
    forward(name, objectValue(a.get()));
    forward(name, objectValue(b.get()));
    write(name, true, *a);
    EXPECT_TRUE(a->isHidden());
    EXPECT_FALSE(b->isHidden());
    // Its reverse alone writes nowhere.
    forward(name, objectValue(b.get()));
    // B was the last resource shown, so it is the one that would change if reverse wrote anything.
    reverse(name, true);
    EXPECT_FALSE(b->isHidden());
}

TEST(ValueTransformers, WorkspacesAndTheirNames)
{
    // The transformers are given no store, so the workspaces go into the shared one. It is loaded
    // before they are added.
    WorkspaceStore &store = WorkspaceStore::shared();
    store.load();
    const WorkspacePointer archived = Workspace::create(u"Old"_s);
    archived->setIsArchived(true);
    const WorkspacePointer active = Workspace::create(u"Current"_s);
    store.add(archived);
    store.add(active);
    const ActionPointer held = resource(u"held"_s);
    active->setElements({held});
    // The copy is put in no workspace, so it shows what a resource without a home gives: no name,
    // though the original has one.
    const ActionPointer copy = held->copy(true);

    expectSame(forward("WorkspacesToNumberOfArchivedTransformer",
                   QVariantList {objectValue(archived.get()), objectValue(active.get())}),
        QVariant(1));
    // An empty list is still a list and counts as 0, while a single workspace that is not in a
    // list gives nothing. Callers can tell the two apart.
    expectSame(forward("WorkspacesToNumberOfArchivedTransformer", QVariantList {}), QVariant(0));
    expectSame(forward("WorkspacesToNumberOfArchivedTransformer", objectValue(archived.get())), QVariant());
    expectSame(forward("ResourceToWorkspaceNameTransformer", objectValue(held.get())), QVariant(u"Current"_s));
    expectSame(forward("ResourceToWorkspaceNameTransformer", objectValue(copy.get())), QVariant());
    // This workspace is archived and has no elements, and the answer is still true. Only a value
    // that is not a workspace, like 3, gives nothing.
    expectSame(forward("WorkspaceToHasAvailableResourcesTransformer", objectValue(archived.get())), QVariant(true));
    expectSame(forward("WorkspaceToHasAvailableResourcesTransformer", QVariant(3)), QVariant());
}

// The rows vary the first path, while the second is a plug-in that would be enabled by itself. The
// false rows thus prove that the first entry decides and later ones do not help.
TEST(ValueTransformers, RemovingIsEnabledOnlyForAPlugInInsideThePlugInsFolderByWholeComponents)
{
    const QString root = testing_support::temporaryRoot() + u"/data"_s;
    const QString plugins = root + u"/Plugins"_s;
    // These are real folders on disk, because a canonical path exists only for something that
    // exists. That is also why the row for Missing.app expects false.
    for (const QString &folder : QStringList {plugins + u"/Inside.app"_s, root + u"/Plugins-old/Sibling.app"_s,
             root + u"/Elsewhere/Linked.app"_s, plugins + u"/Nested/Deep.app"_s})
        QDir().mkpath(folder);
    QFile::link(root + u"/Elsewhere/Linked.app"_s, plugins + u"/Linked.app"_s);
    // The first argument is what the link points to and the second is where the link is made. This
    // one lies outside the folder and points in; the link above does the reverse.
    QFile::link(plugins + u"/Inside.app"_s, root + u"/Outside-link.app"_s);
    // The provider is process-wide, so it is put back at the end of the test. It holds its own
    // copy of the path.
    ElementValueTransformers::setPluginsFolderProvider([plugins] { return plugins; });
    struct Case
    {
        QString first;
        bool enabled;
    };
    // Take the path that leaves through "..": as text it begins with the plug-ins folder, but
    // resolved it is Plugins-old/Sibling.app under the root, hence false. The plug-ins folder
    // itself is also false, since a folder is not inside itself.
    const Case cases[] = {
        {plugins + u"/Inside.app"_s, true},
        {plugins + u"/Nested/Deep.app"_s, true},
        {plugins + u"/./Inside.app"_s, true},
        // Only whole components count: a folder whose name begins with the plug-ins folder's.
        {root + u"/Plugins-old/Sibling.app"_s, false},
        {plugins + u"/../Plugins-old/Sibling.app"_s, false},
        {plugins, false},
        // Canonical paths: a link in the folder to elsewhere is elsewhere, a link to it is in it.
        {plugins + u"/Linked.app"_s, false},
        {root + u"/Outside-link.app"_s, true},
        {plugins + u"/Missing.app"_s, false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        expectSame(forward("ActionApplicationsToIsRemovingEnabledTransformer",
                       QStringList {c.first, plugins + u"/Inside.app"_s}),
            QVariant(c.enabled));
    }
    // An empty function drops the temporary folder, so that tests run afterwards do not look for
    // plug-ins there.
    ElementValueTransformers::setPluginsFolderProvider({});
}

} // namespace
