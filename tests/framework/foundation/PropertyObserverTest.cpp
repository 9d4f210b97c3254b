#include "framework/foundation/PropertyObserver.h"

#include "framework/foundation/KeyPathsFinder.h"
#include "tests/support/ObjectSlot.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

class Tag : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    QString title() const { return m_title; }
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
    Tag *m_owner = nullptr;
};

class SpecialDocument : public Document
{
    Q_OBJECT
    Q_PROPERTY(int pages READ pages CONSTANT)
public:
    int pages() const { return 3; }
};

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

    PropertyObserver::Callback recorder()
    {
        return [this](const QString &keyPath) { reports.append(keyPath); };
    }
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
    EXPECT_EQ(KeyPathsFinder().find(&document), (QStringList {"name", "tags", "owner"}));
    Tag owner;
    document.setOwner(&owner);
    EXPECT_EQ(KeyPathsFinder().find(&document), (QStringList {"name", "tags", "owner", "owner.title"}));
    EXPECT_EQ(KeyPathsFinder().find(&document, QStringLiteral("doc.")),
        (QStringList {"doc.name", "doc.tags", "doc.owner", "doc.owner.title"}));

    SpecialDocument special;
    EXPECT_EQ(KeyPathsFinder().find(&special), QStringList {"pages"}) << "inherited properties are not visited";

    Node a;
    Node b;
    a.nextNode = &b;
    b.nextNode = &a;
    EXPECT_EQ(KeyPathsFinder().find(&a), (QStringList {"next", "next.next"})) << "a cycle is entered once";
}

TEST_F(PropertyObserverTest, ReportsChangesAndWatchesTheElementsOfLists)
{
    Document document;
    PropertyObserver observer(&document, recorder());
    EXPECT_EQ(observer.keyPaths(), (QStringList {"name", "tags", "owner"}));

    document.setName(QStringLiteral("Report"));
    EXPECT_EQ(takeReports(), QStringList {"name"});

    Tag first;
    Tag second;
    document.setTags({&first});
    EXPECT_EQ(takeReports(), QStringList {"tags"});
    first.setTitle(QStringLiteral("A"));
    EXPECT_EQ(takeReports(), QStringList {"tags.title"});

    document.setTags({&first});
    EXPECT_EQ(observer.elementObserverCount(), 1) << "an element already watched gets no second observer";
    document.setTags({&first, &second});
    EXPECT_EQ(observer.elementObserverCount(), 2);
    takeReports();
    second.setTitle(QStringLiteral("B"));
    EXPECT_EQ(takeReports(), QStringList {"tags.title"});

    document.setTags({&second});
    takeReports();
    first.setTitle(QStringLiteral("C"));
    EXPECT_EQ(takeReports(), QStringList {"tags.title"}) << "a removed element is still watched";
}

TEST_F(PropertyObserverTest, FollowsTheObjectsAlongAPath)
{
    Document document;
    Tag owner;
    document.setOwner(&owner);
    PropertyObserver observer(&document, recorder());
    owner.setTitle(QStringLiteral("Ann"));
    EXPECT_EQ(takeReports(), QStringList {"owner.title"});

    Tag next;
    document.setOwner(&next);
    EXPECT_EQ(takeReports(), (QStringList {"owner", "owner.title"}));
    owner.setTitle(QStringLiteral("Old"));
    EXPECT_TRUE(takeReports().isEmpty()) << "the former owner is no longer on the path";
    next.setTitle(QStringLiteral("Bob"));
    EXPECT_EQ(takeReports(), QStringList {"owner.title"});
}

TEST_F(PropertyObserverTest, ObjectsOfOneClassShareTheFirstObjectsKeyPaths)
{
    Document first;
    Tag owner;
    first.setOwner(&owner);
    PropertyObserver firstObserver(&first, [](const QString &) {});

    Document second;
    PropertyObserver observer(&second, recorder());
    EXPECT_EQ(observer.keyPaths(), (QStringList {"name", "tags", "owner", "owner.title"}));
    EXPECT_EQ(PropertyObserverCache::standard()->cachedKeyPaths(QStringLiteral("Document")), observer.keyPaths());

    Tag later;
    second.setOwner(&later);
    takeReports();
    later.setTitle(QStringLiteral("x"));
    EXPECT_EQ(takeReports(), QStringList {"owner.title"});
}

TEST_F(PropertyObserverTest, AssignedKeyPathsReplaceTheWatchedOnes)
{
    Document document;
    PropertyObserver observer(&document, recorder());
    observer.setKeyPaths({QStringLiteral("tags")});
    document.setName(QStringLiteral("x"));
    document.setTags({});
    EXPECT_EQ(takeReports(), QStringList {"tags"});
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
    observer->setKeyPaths({QStringLiteral("name")});
    tag.setTitle(QStringLiteral("still watched as an element"));
    EXPECT_EQ(takeReports(), QStringList {"tags.title"});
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
            if (throughElement && keyPath != QLatin1String("tags.title"))
                return;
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
