/*
 * Checks how the Qt properties of an object are found, watched and reported to a callback as
 * dotted key paths. Small QObjects with NOTIFY signals play the watched data, and the fixture
 * gathers the reported paths, which tests take between steps so that the next check starts from an
 * empty list. Key paths are cached by class in a shared cache. The fixture puts in a new one
 * before each of its tests, since paths found in one test would otherwise decide what the next one
 * watches.
 */
#include "framework/foundation/PropertyObserver.h"

#include "framework/foundation/KeyPathsFinder.h"
#include "tests/support/ObjectSlot.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Tag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    QString title() const { return m_title; }
    // Announces every assignment, also of an equal title.
    void setTitle(const QString &title)
    {
        m_title = title;
        Q_EMIT titleChanged();
    }
Q_SIGNALS:
    void titleChanged();

private:
    QString m_title;
};

class Document : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QList<Tag *> tags READ tags WRITE setTags NOTIFY tagsChanged)
    Q_PROPERTY(Tag *owner READ owner WRITE setOwner NOTIFY ownerChanged)

public:
    QString name() const { return m_name; }
    void setName(const QString &name)
    {
        m_name = name;
        Q_EMIT nameChanged();
    }
    QList<Tag *> tags() const { return m_tags; }
    // Announces every assignment, also of an equal list.
    void setTags(const QList<Tag *> &tags)
    {
        m_tags = tags;
        Q_EMIT tagsChanged();
    }
    Tag *owner() const { return m_owner; }
    void setOwner(Tag *owner)
    {
        m_owner = owner;
        Q_EMIT ownerChanged();
    }
Q_SIGNALS:
    void nameChanged();
    void tagsChanged();
    void ownerChanged();

private:
    QString m_name;
    QList<Tag *> m_tags;
    // Not owned, and null at first. The finder then has no object to enter, so it lists "owner"
    // but not "owner.title".
    Tag *m_owner = nullptr;
};

// Adds one property to the three it inherits, which shows whether a search climbs to the base
// class.
class SpecialDocument : public Document
{
    Q_OBJECT
    Q_PROPERTY(int pages READ pages CONSTANT)
public:
    int pages() const { return 3; }
};

// Its only property leads to another node, so that two of them can form a cycle.
class Node : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Node *next READ next CONSTANT)
public:
    Node *nextNode = nullptr;
    Node *next() const { return nextNode; }
};

class PropertyObserverTest : public testing::Test
{
protected:
    void SetUp() override { PropertyObserverCache::setStandard(std::make_shared<PropertyObserverCache>()); }

    // The callback writes into the fixture, so an observer that uses it must not outlive the test.
    PropertyObserver::Callback recorder()
    {
        return [this](const QString &keyPath) { reports.append(keyPath); };
    }
    // Hands over the reports and leaves the list empty, so that an expectation sees only what came
    // since the last call.
    QStringList takeReports()
    {
        QStringList taken;
        taken.swap(reports);
        return taken;
    }

    QStringList reports;
};

} // namespace

TEST(KeyPathsFinder, WalksTheOwnPropertiesDepthFirst)
{
    Document document;
    EXPECT_EQ(KeyPathsFinder().find(&document), (QStringList {u"name"_s, u"tags"_s, u"owner"_s}));
    Tag owner;
    document.setOwner(&owner);
    EXPECT_EQ(KeyPathsFinder().find(&document), (QStringList {u"name"_s, u"tags"_s, u"owner"_s, u"owner.title"_s}));
    // The prefix is put in front of each path as it stands, so the caller supplies the dot.
    EXPECT_EQ(KeyPathsFinder().find(&document, QStringLiteral("doc.")),
        (QStringList {u"doc.name"_s, u"doc.tags"_s, u"doc.owner"_s, u"doc.owner.title"_s}));

    SpecialDocument special;
    EXPECT_EQ(KeyPathsFinder().find(&special), QStringList {u"pages"_s}) << "inherited properties are not visited";

    Node a;
    Node b;
    // From a, "next" leads to b and "next.next" leads back to a. That object was already entered,
    // so the walk stops there.
    a.nextNode = &b;
    b.nextNode = &a;
    EXPECT_EQ(KeyPathsFinder().find(&a), (QStringList {u"next"_s, u"next.next"_s})) << "a cycle is entered once";
}

TEST_F(PropertyObserverTest, ReportsChangesAndWatchesTheElementsOfLists)
{
    Document document;
    PropertyObserver observer(&document, recorder());
    EXPECT_EQ(observer.keyPaths(), (QStringList {u"name"_s, u"tags"_s, u"owner"_s}));

    document.setName(QStringLiteral("Report"));
    EXPECT_EQ(takeReports(), QStringList {u"name"_s});

    Tag first;
    Tag second;
    // The finder lists "tags" but does not look into the list. The title of an element is reported
    // by an observer for that element, which is made when the list changes, and its path is put
    // behind "tags.".
    document.setTags({&first});
    EXPECT_EQ(takeReports(), QStringList {u"tags"_s});
    first.setTitle(QStringLiteral("A"));
    EXPECT_EQ(takeReports(), QStringList {u"tags.title"_s});

    document.setTags({&first});
    EXPECT_EQ(observer.elementObserverCount(), 1) << "an element already watched gets no second observer";
    document.setTags({&first, &second});
    EXPECT_EQ(observer.elementObserverCount(), 2);
    takeReports();
    second.setTitle(QStringLiteral("B"));
    EXPECT_EQ(takeReports(), QStringList {u"tags.title"_s});

    document.setTags({&second});
    takeReports();
    first.setTitle(QStringLiteral("C"));
    EXPECT_EQ(takeReports(), QStringList {u"tags.title"_s}) << "a removed element is still watched";
}

TEST_F(PropertyObserverTest, FollowsTheObjectsAlongAPath)
{
    Document document;
    Tag owner;
    // Set before the observer is made, so that "owner.title" is among the paths it finds.
    document.setOwner(&owner);
    PropertyObserver observer(&document, recorder());
    owner.setTitle(QStringLiteral("Ann"));
    EXPECT_EQ(takeReports(), QStringList {u"owner.title"_s});

    Tag next;
    document.setOwner(&next);
    // A new owner changes what lies behind it too, so the longer path is reported along with
    // "owner", although no title was set.
    EXPECT_EQ(takeReports(), (QStringList {u"owner"_s, u"owner.title"_s}));
    owner.setTitle(QStringLiteral("Old"));
    EXPECT_TRUE(takeReports().isEmpty()) << "the former owner is no longer on the path";
    next.setTitle(QStringLiteral("Bob"));
    EXPECT_EQ(takeReports(), QStringList {u"owner.title"_s});
}

TEST_F(PropertyObserverTest, ObjectsOfOneClassShareTheFirstObjectsKeyPaths)
{
    Document first;
    Tag owner;
    first.setOwner(&owner);
    // Has to come before the second observer: it is the one that fills the cache for this class,
    // from an object that has an owner.
    PropertyObserver firstObserver(&first, [](const QString &) {});

    Document second;
    PropertyObserver observer(&second, recorder());
    // The second document has no owner, so a search of its own would give only three paths. The
    // fourth comes from the cache.
    EXPECT_EQ(observer.keyPaths(), (QStringList {u"name"_s, u"tags"_s, u"owner"_s, u"owner.title"_s}));
    EXPECT_EQ(PropertyObserverCache::standard()->cachedKeyPaths(QStringLiteral("Document")), observer.keyPaths());

    Tag later;
    // Because "owner.title" is watched from the start, an owner assigned later is followed as soon
    // as it is there.
    second.setOwner(&later);
    takeReports();
    later.setTitle(QStringLiteral("x"));
    EXPECT_EQ(takeReports(), QStringList {u"owner.title"_s});
}

TEST_F(PropertyObserverTest, AssignedKeyPathsReplaceTheWatchedOnes)
{
    Document document;
    PropertyObserver observer(&document, recorder());
    observer.setKeyPaths({QStringLiteral("tags")});
    document.setName(QStringLiteral("x"));
    // The list was empty before too; the report comes from the setter's signal and not from a
    // comparison of values. The name set just before is no longer watched and stays silent.
    document.setTags({});
    EXPECT_EQ(takeReports(), QStringList {u"tags"_s});
}

TEST_F(PropertyObserverTest, AReleasedObjectReportsNothingButItsElementsStillDo)
{
    auto document = std::make_unique<Document>();
    Tag tag;
    auto observer = std::make_unique<PropertyObserver>(document.get(), recorder());
    document->setTags({&tag});
    takeReports();
    document.reset();
    EXPECT_EQ(observer->item(), nullptr);
    // Assigning paths when the object is gone must do no harm, and it leaves the element observers
    // in place, as the tag's report shows.
    observer->setKeyPaths({QStringLiteral("name")});
    tag.setTitle(QStringLiteral("still watched as an element"));
    EXPECT_EQ(takeReports(), QStringList {u"tags.title"_s});
    // The element observers end together with the observer that made them, so the tag's next
    // change reaches nobody.
    observer.reset();
    tag.setTitle(QStringLiteral("after teardown"));
    EXPECT_TRUE(takeReports().isEmpty());
}

TEST_F(PropertyObserverTest, TheCallbackMayDestroyTheObserver)
{
    // A change of the object's own property, and one of a list element, which the element's
    // observer reports through the destroyed observer's callback.
    for (const bool throughElement : {false, true}) {
        SCOPED_TRACE(throughElement ? "element" : "property");
        Document document;
        Tag tag;
        testing_support::ObjectSlot<PropertyObserver> slot;
        QString reported;
        slot.emplace(&document, [&](const QString &keyPath) {
            // Setting the list reports "tags" first. Acting on that would destroy the observer
            // before the element's change, which is the case wanted here.
            if (throughElement && keyPath != QLatin1String("tags.title"))
                return;
            // The callback goes on after this: it still uses its captures and keyPath. Both must
            // therefore stay alive until it returns, although the observer that called it is gone.
            slot.destroy();
            reported = keyPath;
        });
        if (throughElement) {
            document.setTags({&tag});
            tag.setTitle(QStringLiteral("x"));
        } else {
            document.setName(QStringLiteral("x"));
        }
        EXPECT_EQ(reported, throughElement ? QStringLiteral("tags.title") : QStringLiteral("name"));
        EXPECT_TRUE(slot.untouchedSinceDestroyed());
        // Nothing is left behind that reports.
        document.setName(QStringLiteral("y"));
        tag.setTitle(QStringLiteral("y"));
    }
}

#include "PropertyObserverTest.moc"
