/*
 * Checks the registry of action kinds: which classes it accepts, the order of its lists, how it
 * picks a kind for a JSON dictionary and which foreign keys it keeps for the next save.
 * Registration is static and shared, while a store object keeps the lists it was made with, so the
 * tests register first and construct a store afterwards. The helpers wrap small test kinds in
 * run-time descriptors. The class test-kind is listed as well until a test clears the registry,
 * which explains totals such as 10 for nine registered kinds.
 */
#include "app/model/ActionTypeStore.h"

#include "tests/support/TestActionType.h"

#include <QJsonDocument>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A kind that only knows its identifier and the dictionary it was read from.
class StubKind : public TestActionType
{
public:
    explicit StubKind(QString id)
        : m_id(std::move(id))
    { }
    QString identifier() const override { return m_id; }
    // Filled by the JSON reader alone, so it stays empty in a kind made by the plain or
    // dropped-file builder.
    QJsonObject readFrom;

private:
    QString m_id;
};

// The class of a stub kind, made from a descriptor at run time as a plug-in kind's is; with
// dropped-file rules when draggable.
std::shared_ptr<const ActionTypeClass> stubKindClass(const QString &id, bool draggable = false)
{
    // The functions capture the identifier by value, because the class they end up in outlives
    // this call.
    ActionTypeDescriptor descriptor {
        .identifier = id,
        .name = [id] { return id; },
        .image = [] { return QImage(); },
        .make = [id] { return std::make_shared<StubKind>(id); },
        .fromJson = [id](const QJsonObject &dictionary) -> Result<ActionTypePointer> {
            // Lets a test make the reader fail by storing "broken": true; a dictionary without
            // that key reads as false and succeeds.
            if (dictionary.value(QLatin1String("broken")).toBool())
                return failure(Error(QStringLiteral("Stub"), 1, QStringLiteral("broken")));
            auto kind = std::make_shared<StubKind>(id);
            kind->readFrom = dictionary;
            return kind;
        },
    };
    // The presence of these rules is what makes a class draggable; without them the field stays
    // empty.
    if (draggable) {
        descriptor.droppedFiles = ActionTypeDescriptor::DroppedFiles {
            .accepts = [](const QUrl &) { return true; },
            .make = [id](const QUrl &) { return std::make_shared<StubKind>(id); },
        };
    }
    return std::make_shared<const ActionTypeClass>(std::move(descriptor));
}

// The nine kinds, registered in an order of their own; the draggable classes for the three
// that are dragged several at a time.
void registerNineKinds()
{
    // This order matches none of the lists expected in the tests, so a registry that merely kept
    // the order of registration would fail.
    for (const char *id :
        {"shortcut", "custom_url", "terminal-directory", "website_address", "email", "action_resource"})
        ActionTypeStore::registerActionType(stubKindClass(QString::fromLatin1(id)));
    for (const char *id : {"file", "folder", "application"})
        ActionTypeStore::registerActionType(stubKindClass(QString::fromLatin1(id), true));
}

// Comparing identifiers rather than pointers makes a wrong order readable in the failure message.
template<typename List>
QStringList identifiersOf(const List &classes)
{
    QStringList result;
    for (const auto &actionTypeClass : classes)
        result.append(actionTypeClass->identifier());
    return result;
}

} // namespace

TEST(ActionTypeStore, ListsTheKindsInTheirFixedOrdersWhateverTheOrderOfRegistration)
{
    registerNineKinds();
    // Made after the registrations; made before them, it would not list these kinds.
    const ActionTypeStore store;
    EXPECT_EQ(identifiersOf(store.actionTypes()),
        QStringList({u"email"_s, u"application"_s, u"file"_s, u"website_address"_s, u"folder"_s,
            u"terminal-directory"_s, u"custom_url"_s, u"action_resource"_s, u"shortcut"_s, u"test-kind"_s}));
    // The menu leaves out action_resource, shortcut and test-kind, and its order is not that of
    // the full list.
    EXPECT_EQ(identifiersOf(store.menuActionTypes()),
        QStringList({u"file"_s, u"folder"_s, u"website_address"_s, u"email"_s, u"application"_s,
            u"terminal-directory"_s, u"custom_url"_s}));
    EXPECT_EQ(
        identifiersOf(store.multipleDraggableActionTypes()), QStringList({u"application"_s, u"folder"_s, u"file"_s}));
}

TEST(ActionTypeStore, KindsNotRegisteredYetAreAbsentAndPlugInLater)
{
    ActionTypeStore::registerActionType(stubKindClass(QStringLiteral("file"), true));
    ActionTypeStore::registerActionType(stubKindClass(QStringLiteral("custom_url")));
    // A folder class that is not draggable is listed everywhere but among the draggable kinds.
    ActionTypeStore::registerActionType(stubKindClass(QStringLiteral("folder")));
    // Lists file, folder, custom_url and test-kind, the 4 counted again at the end of the test.
    const ActionTypeStore before;
    EXPECT_EQ(
        identifiersOf(before.actionTypes()), QStringList({u"file"_s, u"folder"_s, u"custom_url"_s, u"test-kind"_s}));
    EXPECT_EQ(identifiersOf(before.menuActionTypes()), QStringList({u"file"_s, u"folder"_s, u"custom_url"_s}));
    EXPECT_EQ(identifiersOf(before.multipleDraggableActionTypes()), QStringList({u"file"_s}));
    // A dictionary of a kind that is not registered yields null, not a kind of some other class.
    EXPECT_FALSE(before.actionType(QJsonObject {{u"identifier"_s, u"email"_s}}));

    ActionTypeStore::registerActionType(stubKindClass(QStringLiteral("email")));
    // A second store is needed to see email; it takes its fixed first place although it was
    // registered last.
    const ActionTypeStore after;
    EXPECT_EQ(identifiersOf(after.actionTypes()),
        QStringList({u"email"_s, u"file"_s, u"folder"_s, u"custom_url"_s, u"test-kind"_s}));
    EXPECT_TRUE(after.actionType(QJsonObject {{u"identifier"_s, u"email"_s}}));
    // A registry keeps the lists it was made with.
    EXPECT_EQ(before.actionTypes().size(), 4);
}

TEST(ActionTypeStore, ARegistrationUnderAKnownIdentifierReplacesThatClassInPlace)
{
    registerNineKinds();
    auto replacement = stubKindClass(QStringLiteral("email"));
    ActionTypeStore::registerActionType(replacement);
    const ActionTypeStore store;
    // The nine kinds and test-kind; a second entry for email would make eleven.
    EXPECT_EQ(store.actionTypes().size(), 10);
    // The replacement stands where the earlier email class stood, at the front, and lookup by
    // identifier finds the same object.
    EXPECT_EQ(store.actionTypes().first(), replacement);
    EXPECT_EQ(store.actionTypeClass(QStringLiteral("email")), replacement);
}

TEST(ActionTypeStore, ChoosesTheKindByItsExactIdentifierOnly)
{
    registerNineKinds();
    const ActionTypeStore store;
    // One stored dictionary and the identifier of the kind it should yield.
    struct Case
    {
        const char *name;
        const char *json;
        const char *expected; // identifier of the kind read, or nullptr for none
    };
    // The near misses differ by a hyphen, an underscore, a capital or a trailing space and must
    // not be corrected to a known kind. Being absent from the menu does not keep a kind from being
    // read, as shortcut shows. In the last entry the identifier is known but the reader fails,
    // which also gives null.
    const Case cases[] = {
        {"folder, whatever else it holds", R"({"identifier": "folder", "url": "x", "pathBookmark": null})", "folder"},
        {"custom URL", R"({"identifier": "custom_url"})", "custom_url"},
        {"custom URL with a hyphen", R"({"identifier": "custom-url"})", nullptr},
        {"terminal with an underscore", R"({"identifier": "terminal_directory"})", nullptr},
        {"capitals", R"({"identifier": "Folder"})", nullptr},
        {"trailing space", R"({"identifier": "folder "})", nullptr},
        {"shortcut, not in the menu", R"({"identifier": "shortcut"})", "shortcut"},
        {"plug-in action, not in the menu", R"({"identifier": "action_resource"})", "action_resource"},
        {"identifier is a number", R"({"identifier": 3})", nullptr},
        {"identifier is null", R"({"identifier": null})", nullptr},
        {"no identifier", R"({"url": "x"})", nullptr},
        {"empty", R"({})", nullptr},
        {"kind cannot read it", R"({"identifier": "file", "broken": true})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject dictionary = QJsonDocument::fromJson(c.json).object();
        const ActionTypePointer kind = store.actionType(dictionary);
        if (!c.expected) {
            EXPECT_FALSE(kind);
            continue;
        }
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->identifier(), QString::fromLatin1(c.expected));
        // The class reads the whole dictionary, identifier included.
        EXPECT_EQ(static_cast<StubKind &>(*kind).readFrom, dictionary);
    }
}

namespace {

// A kind that writes its identifier and one key of its own.
class OneKeyKind : public TestActionType
{
public:
    OneKeyKind(QString id, QString key)
        : m_id(std::move(id))
        , m_key(std::move(key))
    { }
    QString identifier() const override { return m_id; }
    // These two keys are what the kind knows; another key in a stored dictionary has to be
    // preserved from outside it.
    QJsonObject jsonObject() const override
    {
        return QJsonObject {{QStringLiteral("identifier"), m_id}, {m_key, QStringLiteral("written")}};
    }

private:
    QString m_id;
    QString m_key;
};

std::shared_ptr<const ActionTypeClass> oneKeyKindClass(const QString &id, const QString &key)
{
    // The reader ignores the dictionary it is given, so the kind itself cannot report or keep
    // foreign keys.
    return std::make_shared<const ActionTypeClass>(ActionTypeDescriptor {
        .identifier = id,
        .name = [id] { return id; },
        .image = [] { return QImage(); },
        .make = [id, key] { return std::make_shared<OneKeyKind>(id, key); },
        .fromJson
        = [id, key](const QJsonObject &) -> Result<ActionTypePointer> { return std::make_shared<OneKeyKind>(id, key); },
    });
}

} // namespace

TEST(ActionTypeStore, AKindDescribedAtRunTimeIsFoundByIdentifierAndTakesItsPlaceInTheOrders)
{
    registerNineKinds();
    const auto plugIn = stubKindClass(QStringLiteral("org.example.clip"));
    EXPECT_TRUE(ActionTypeStore::registerActionType(plugIn));
    const ActionTypeStore store;
    EXPECT_EQ(store.actionTypeClass(QStringLiteral("org.example.clip")), plugIn);
    // An identifier without a fixed place goes to the end, here even after test-kind.
    EXPECT_EQ(store.actionTypes().last(), plugIn);
    // Without an order hint the kind is in neither the menu nor the draggable list, yet it can be
    // found and read.
    EXPECT_FALSE(store.menuActionTypes().contains(plugIn));
    EXPECT_FALSE(store.multipleDraggableActionTypes().contains(plugIn));
    const auto kind
        = store.actionType(QJsonObject {{QStringLiteral("identifier"), QStringLiteral("org.example.clip")}});
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->identifier(), QStringLiteral("org.example.clip"));
}

// A kind described at run time with an order hint, as a plug-in's.
std::shared_ptr<const ActionTypeClass> hintedKindClass(const QString &id, std::optional<QString> menuAfter,
    std::optional<QString> droppedFilesAfter = std::nullopt)
{
    // A hint for dropped files also gives the class dropped-file rules. It is read here because
    // the optional is moved from further down.
    const bool draggable = droppedFilesAfter.has_value();
    const auto plain = stubKindClass(id, draggable);
    ActionTypeDescriptor descriptor {
        .identifier = id,
        .name = [id] { return id; },
        .image = [] { return QImage(); },
        .make = [id] { return std::make_shared<StubKind>(id); },
        .fromJson = [id](const QJsonObject &) -> Result<ActionTypePointer> { return std::make_shared<StubKind>(id); },
    };
    if (draggable) {
        descriptor.droppedFiles = ActionTypeDescriptor::DroppedFiles {
            .accepts = [](const QUrl &) { return true; },
            .make = [id](const QUrl &) { return std::make_shared<StubKind>(id); },
        };
    }
    descriptor.orderHint = {.menuAfter = std::move(menuAfter), .droppedFilesAfter = std::move(droppedFilesAfter)};
    return std::make_shared<const ActionTypeClass>(std::move(descriptor));
}

TEST(ActionTypeStore, KindsDescribedAtRunTimeTakeThePlacesTheirHintsGiveWhateverTheOrderOfRegistration)
{
    // A kind's identifier with its two hints: the kind it should follow in the menu and among the
    // dropped-file kinds. An empty hint asks for no place.
    struct Registration
    {
        const char *id;
        std::optional<QString> menuAfter;
        std::optional<QString> droppedFilesAfter;
    };
    // Registered in an order that differs from the one shown, as scans find plug-ins.
    const Registration registrations[] = {
        {"org.example.zeta", u"folder"_s, std::nullopt},
        {"org.example.notes", u"org.example.alpha"_s, std::nullopt}, // after another run-time kind
        {"org.example.alpha", u"folder"_s, u"application"_s},
        {"org.example.tail", u"no-such-kind"_s, u"file"_s},
        {"org.example.hidden", std::nullopt, std::nullopt},
    };
    // alpha and zeta both follow folder and stand in that order in both passes. notes follows
    // alpha and so comes before zeta, giving folder, alpha, notes, zeta. tail names a kind that
    // does not exist and goes to the end; hidden has no hint and is left out.
    const QStringList menu {u"file"_s, u"folder"_s, u"org.example.alpha"_s, u"org.example.notes"_s,
        u"org.example.zeta"_s, u"website_address"_s, u"email"_s, u"application"_s, u"terminal-directory"_s,
        u"custom_url"_s, u"org.example.tail"_s};
    // The fixed order is application, folder, file; alpha slips in after application and tail
    // after file.
    const QStringList dropped {u"application"_s, u"org.example.alpha"_s, u"folder"_s, u"file"_s, u"org.example.tail"_s};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as listed");
        // Without clearing, the second pass would replace the classes in place and not test the
        // reversed order.
        ActionTypeStore::unregisterAllForTesting();
        registerNineKinds();
        QList<Registration> order(std::begin(registrations), std::end(registrations));
        // As listed, notes is registered before alpha, the kind it refers to; reversed, alpha
        // comes first. Both must give the same lists.
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (const Registration &r : order)
            ASSERT_TRUE(ActionTypeStore::registerActionType(
                hintedKindClass(QString::fromLatin1(r.id), r.menuAfter, r.droppedFilesAfter)));
        const ActionTypeStore store;
        EXPECT_EQ(identifiersOf(store.menuActionTypes()), menu);
        EXPECT_EQ(identifiersOf(store.multipleDraggableActionTypes()), dropped);
        // Every kind is still chosen by identifier and from MIME data.
        EXPECT_TRUE(store.actionTypeClass(u"org.example.hidden"_s));
        // Nine kinds and five described at run time; clearing the registry removed test-kind.
        EXPECT_EQ(store.actionTypes().size(), 9 + 5);
    }
    // A hint is the place of a kind described at run time only: a built-in kind keeps its own.
    ActionTypeStore::unregisterAllForTesting();
    registerNineKinds();
    ActionTypeStore::registerActionType(hintedKindClass(u"email"_s, u"file"_s));
    // The menu begins file, folder, website_address, email, so the fixed index is 3; following the
    // hint would give 1.
    EXPECT_EQ(identifiersOf(ActionTypeStore().menuActionTypes()).indexOf(u"email"_s), 3);
}

TEST(ActionTypeStore, AClassAnswersForWhatItsDescriptorLeftEmpty)
{
    // Only what a kind needs: no MIME data, URL, dropped-file or resource-identifier rules.
    const auto plain = stubKindClass(QStringLiteral("plain"));
    // Carries both text and a file URL, so a refusal below comes from the missing rules and not
    // from empty data.
    QMimeData mimeData;
    mimeData.setText(QStringLiteral("https://example.org"));
    mimeData.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp"))});
    const QUrl url(QStringLiteral("https://example.org"));
    // The optional rules do not count towards completeness.
    EXPECT_TRUE(plain->isComplete());
    EXPECT_FALSE(plain->isCompatibleWith(mimeData));
    EXPECT_FALSE(plain->fromMimeData(mimeData, MimeDataUse::oneResource));
    // The title falls back to the name function, which returns the identifier for this class.
    EXPECT_EQ(plain->titleFor(mimeData), QStringLiteral("plain"));
    EXPECT_FALSE(plain->fromURL(url));
    EXPECT_EQ(plain->titleForURL(url), QStringLiteral("plain"));
    EXPECT_FALSE(plain->takesDroppedFiles());
    EXPECT_FALSE(plain->acceptsDroppedFile(QUrl::fromLocalFile(QStringLiteral("/tmp"))));
    EXPECT_FALSE(plain->fromDroppedFile(QUrl::fromLocalFile(QStringLiteral("/tmp"))));
    EXPECT_FALSE(plain->takesResourceIdentifiers());
    EXPECT_FALSE(plain->fromResourceIdentifier(QStringLiteral("x")));
    // Without an archive reader, the archive is read as JSON; none where that fails.
    const QJsonObject archived {{QStringLiteral("identifier"), QStringLiteral("plain")}};
    ASSERT_TRUE(plain->fromArchive(archived));
    // The archive holds what the JSON reader expects, and the kind records that it received it
    // unchanged.
    EXPECT_EQ(static_cast<StubKind &>(*plain->fromArchive(archived)).readFrom, archived);
    // A failing reader becomes a null pointer here; the error is not passed on.
    EXPECT_FALSE(plain->fromArchive(QJsonObject {{QStringLiteral("broken"), true}}));

    // With dropped-file rules, the class follows them.
    const auto draggable = stubKindClass(QStringLiteral("draggable"), true);
    EXPECT_TRUE(draggable->takesDroppedFiles());
    EXPECT_TRUE(draggable->acceptsDroppedFile(QUrl::fromLocalFile(QStringLiteral("/tmp"))));
    EXPECT_TRUE(draggable->fromDroppedFile(QUrl::fromLocalFile(QStringLiteral("/tmp"))));
}

TEST(ActionTypeStore, RefusesAnIncompleteDescriptor)
{
    // Gives each case a new, valid descriptor, so that a change made for one case cannot leak into
    // the next.
    const auto complete = [] {
        ActionTypeDescriptor descriptor = testActionTypeDescriptor();
        descriptor.identifier = QStringLiteral("org.example.kind");
        return descriptor;
    };
    const auto accepting = [](const QMimeData &) { return true; };
    // A change to the valid descriptor and whether the result may be registered.
    struct Case
    {
        const char *name;
        std::function<void(ActionTypeDescriptor &)> change;
        bool registered;
    };
    // Two rules come in pairs: a MIME data test needs fromMimeData, and a dropped-file test needs
    // its make function. A class that accepted data without being able to build a kind from it is
    // refused.
    const Case cases[] = {
        {"complete", [](ActionTypeDescriptor &) {}, true},
        {"no identifier", [](ActionTypeDescriptor &d) { d.identifier.clear(); }, false},
        {"no name", [](ActionTypeDescriptor &d) { d.name = nullptr; }, false},
        {"no image", [](ActionTypeDescriptor &d) { d.image = nullptr; }, false},
        {"no make", [](ActionTypeDescriptor &d) { d.make = nullptr; }, false},
        {"no JSON reader", [](ActionTypeDescriptor &d) { d.fromJson = nullptr; }, false},
        {"mimeData test without builder", [&](ActionTypeDescriptor &d) { d.isCompatibleWith = accepting; }, false},
        {"mimeData test and builder",
            [&](ActionTypeDescriptor &d) {
                d.isCompatibleWith = accepting;
                // Returning null is enough here, since completeness asks whether the function is
                // present and not what it yields.
                d.fromMimeData = [](const QMimeData &, MimeDataUse) { return ActionTypePointer(); };
            },
            true},
        {"dropped-file rules without builder",
            [](ActionTypeDescriptor &d) {
                d.droppedFiles = ActionTypeDescriptor::DroppedFiles {.accepts = [](const QUrl &) { return true; }};
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that nothing from an earlier case under the same identifier affects the
        // result.
        ActionTypeStore::unregisterAllForTesting();
        ActionTypeDescriptor descriptor = complete();
        c.change(descriptor);
        const auto actionTypeClass = std::make_shared<const ActionTypeClass>(std::move(descriptor));
        // The class's own judgement, the return value of the registration and the resulting list
        // have to agree.
        EXPECT_EQ(actionTypeClass->isComplete(), c.registered);
        EXPECT_EQ(ActionTypeStore::registerActionType(actionTypeClass), c.registered);
        EXPECT_EQ(ActionTypeStore().actionTypes().contains(actionTypeClass), c.registered);
    }
    // A null class is refused with false as well.
    EXPECT_FALSE(ActionTypeStore::registerActionType(nullptr));
}

TEST(ActionTypeStore, AReplacedClassKeepsTheKeysOnlyItsPredecessorWrote)
{
    const QString id = QStringLiteral("org.example.kind");
    const QJsonObject stored {{QStringLiteral("identifier"), id}, {QStringLiteral("a"), QStringLiteral("kept")}};
    ActionTypeStore::registerActionType(oneKeyKindClass(id, QStringLiteral("a")));
    const auto first = ActionTypeStore().actionType(stored);
    ASSERT_TRUE(first);
    // The first class writes "a" itself, so nothing in the dictionary is foreign to it.
    EXPECT_TRUE(first->unknownJsonKeys().isEmpty());

    // The new class does not write "a": reading the same dictionary keeps it for the next save.
    ActionTypeStore::registerActionType(oneKeyKindClass(id, QStringLiteral("b")));
    // Needs a new store, because one made before the replacement would still use the first class.
    const auto second = ActionTypeStore().actionType(stored);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->unknownJsonKeys(), QJsonObject({{QStringLiteral("a"), QStringLiteral("kept")}}));
    // The kind writes its identifier and "b"; "a" reaches the stored form from the unknown keys,
    // with its old value.
    EXPECT_EQ(second->storedJsonObject().value(QStringLiteral("a")), QStringLiteral("kept"));
}

// Once the class's keys are learnt, later dictionaries are told apart by which keys they hold,
// not by how many: a written key missing beside an unknown one still keeps the unknown one.
TEST(ActionTypeStore, LaterReadsOfAClassKeepExactlyTheKeysItDoesNotWrite)
{
    const QString id = QStringLiteral("org.example.learnt");
    ActionTypeStore::registerActionType(oneKeyKindClass(id, QStringLiteral("a")));
    const QJsonValue identifier(id);
    const QJsonValue text(QStringLiteral("x"));
    // A first read, so that the cases below run against keys already learnt. It holds the
    // identifier alone and leaves out "a" on purpose.
    ASSERT_TRUE(ActionTypeStore().actionType(QJsonObject {{QStringLiteral("identifier"), identifier}}));
    struct Case
    {
        const char *name;
        QJsonObject stored;
        QJsonObject unknown;
    };
    // The last case is the telling one: identifier and z are two keys, just as many as the class
    // writes, so comparing numbers would miss z. With "a" merely missing, nothing is unknown.
    const Case cases[] = {
        {"every written key", {{QStringLiteral("identifier"), identifier}, {QStringLiteral("a"), text}}, {}},
        {"a written key missing", {{QStringLiteral("identifier"), identifier}}, {}},
        {"one key more", {{QStringLiteral("identifier"), identifier}, {QStringLiteral("a"), text}, {QStringLiteral("z"), text}},
            {{QStringLiteral("z"), text}}},
        {"a written key swapped for another", {{QStringLiteral("identifier"), identifier}, {QStringLiteral("z"), text}},
            {{QStringLiteral("z"), text}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each read: what was learnt about the class must not depend on one store
        // object.
        const auto kind = ActionTypeStore().actionType(c.stored);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->unknownJsonKeys(), c.unknown);
        // In the cases without z both sides are undefined values and compare equal, so this also
        // shows that z is not invented.
        EXPECT_EQ(kind->storedJsonObject().value(QStringLiteral("z")), c.unknown.value(QStringLiteral("z")));
    }
}
