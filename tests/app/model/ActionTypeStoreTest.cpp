#include "app/model/ActionTypeStore.h"

#include "tests/support/TestActionType.h"

#include <QJsonDocument>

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
    QJsonObject readFrom;

private:
    QString m_id;
};

template<typename Base>
class StubKindClass : public Base
{
public:
    explicit StubKindClass(QString id)
        : m_id(std::move(id))
    { }
    QString identifier() const override { return m_id; }
    QString name() const override { return m_id; }
    QImage image() const override { return {}; }
    ActionTypePointer make() const override { return std::make_shared<StubKind>(m_id); }
    Result<ActionTypePointer> fromJson(const QJsonObject &dictionary) const override
    {
        if (dictionary.value(QLatin1String("broken")).toBool())
            return failure(Error(QStringLiteral("Stub"), 1, QStringLiteral("broken")));
        auto kind = std::make_shared<StubKind>(m_id);
        kind->readFrom = dictionary;
        return kind;
    }
    bool isCompatibleWith(const QMimeData &) const override { return false; }
    QString titleFor(const QMimeData &) const override { return m_id; }
    ActionTypePointer fromPasteboard(const QMimeData &, PasteboardUse) const override { return nullptr; }
    ActionTypePointer fromActionTypeURL(const QUrl &) const override { return nullptr; }
    QString titleForURL(const QUrl &) const override { return m_id; }

private:
    QString m_id;
};

class StubDraggableKindClass : public StubKindClass<MultipleDraggableActionTypeClass>
{
public:
    using StubKindClass::StubKindClass;
    bool isCompatibleWithUrl(const QUrl &) const override { return true; }
    ActionTypePointer fromUrl(const QUrl &) const override { return make(); }
};

// The nine kinds, registered in an order of their own; the draggable classes for the three
// that are dragged several at a time.
void registerNineKinds()
{
    for (const char *id :
        {"shortcut", "custom_url", "terminal-directory", "website_address", "email", "action_resource"})
        ActionTypeStore::registerActionType(std::make_shared<StubKindClass<ActionTypeClass>>(QString::fromLatin1(id)));
    for (const char *id : {"file", "folder", "application"})
        ActionTypeStore::registerActionType(std::make_shared<StubDraggableKindClass>(QString::fromLatin1(id)));
}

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
    const ActionTypeStore store;
    EXPECT_EQ(identifiersOf(store.actionTypes()),
        QStringList({u"email"_s, u"application"_s, u"file"_s, u"website_address"_s, u"folder"_s,
            u"terminal-directory"_s, u"custom_url"_s, u"action_resource"_s, u"shortcut"_s, u"test-kind"_s}));
    EXPECT_EQ(identifiersOf(store.menuActionTypes()),
        QStringList({u"file"_s, u"folder"_s, u"website_address"_s, u"email"_s, u"application"_s,
            u"terminal-directory"_s, u"custom_url"_s}));
    EXPECT_EQ(
        identifiersOf(store.multipleDraggableActionTypes()), QStringList({u"application"_s, u"folder"_s, u"file"_s}));
    EXPECT_EQ(identifiersOf(ActionTypeStore::shared().actionTypes()), identifiersOf(store.actionTypes()));
}

TEST(ActionTypeStore, KindsNotRegisteredYetAreAbsentAndPlugInLater)
{
    ActionTypeStore::registerActionType(std::make_shared<StubDraggableKindClass>(QStringLiteral("file")));
    ActionTypeStore::registerActionType(std::make_shared<StubKindClass<ActionTypeClass>>(QStringLiteral("custom_url")));
    // A folder class that is not draggable is listed everywhere but among the draggable kinds.
    ActionTypeStore::registerActionType(std::make_shared<StubKindClass<ActionTypeClass>>(QStringLiteral("folder")));
    const ActionTypeStore before;
    EXPECT_EQ(
        identifiersOf(before.actionTypes()), QStringList({u"file"_s, u"folder"_s, u"custom_url"_s, u"test-kind"_s}));
    EXPECT_EQ(identifiersOf(before.menuActionTypes()), QStringList({u"file"_s, u"folder"_s, u"custom_url"_s}));
    EXPECT_EQ(identifiersOf(before.multipleDraggableActionTypes()), QStringList({u"file"_s}));
    EXPECT_FALSE(before.actionType(QJsonObject {{u"identifier"_s, u"email"_s}}));

    ActionTypeStore::registerActionType(std::make_shared<StubKindClass<ActionTypeClass>>(QStringLiteral("email")));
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
    auto replacement = std::make_shared<StubKindClass<ActionTypeClass>>(QStringLiteral("email"));
    ActionTypeStore::registerActionType(replacement);
    const ActionTypeStore store;
    EXPECT_EQ(store.actionTypes().size(), 10);
    EXPECT_EQ(store.actionTypes().first(), replacement);
    EXPECT_EQ(store.actionTypeClass(QStringLiteral("email")), replacement);
}

TEST(ActionTypeStore, ChoosesTheKindByItsExactIdentifierOnly)
{
    registerNineKinds();
    const ActionTypeStore store;
    struct Case
    {
        const char *name;
        const char *json;
        const char *expected; // identifier of the kind read, or nullptr for none
    };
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
