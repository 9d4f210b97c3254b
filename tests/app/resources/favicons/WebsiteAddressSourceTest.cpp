/*
 * Checks how website addresses are gathered from the workspaces and how that list drives the start
 * of the favicon cache. The first test fills a workspace store with resources of several kinds and
 * compares the addresses in order. The second gives startFaviconCache() a fixed address list, then
 * looks at the remaining records, the image files and the downloader's requests.
 */
#include "app/resources/favicons/WebsiteAddressSource.h"

#include "tests/support/FakeFaviconDownloader.h"
#include "app/model/Action.h"
#include "app/model/ActionType.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"
#include "platform/Reachability.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A kind with an identifier and a preview address, as the website and file kinds have.
class TestKind final : public ActionType
{
public:
    TestKind(QString identifier, QUrl url)
        : m_identifier(std::move(identifier))
        , m_url(std::move(url))
    { }
    QString identifier() const override { return m_identifier; }
    QJsonObject jsonObject() const override { return {{QStringLiteral("identifier"), m_identifier}}; }
    // The copy is a separate object with the same identifier and address.
    std::shared_ptr<ActionType> copy() const override { return std::make_shared<TestKind>(m_identifier, m_url); }
    QImage image() const override { return {}; }
    // An empty address means there is no resource, as with the website entry built from an empty
    // string below.
    bool hasResource() const override { return !m_url.isEmpty(); }
    std::optional<QUrl> fileManagerURL() const override { return std::nullopt; }
    QString paneIdentifier() const override { return {}; }
    QUrl previewItemURL() const override { return m_url; }
    // Returns at once without calling the callback; these tests never run a resource.
    Result<void> runAsHidden(bool, std::function<void()>) override { return {}; }

private:
    QString m_identifier;
    QUrl m_url;
};

WorkspaceElementPointer resource(const QString &kind, const QString &url)
{
    // The counter lives as long as the process, so identifiers r1, r2 and so on never repeat, even
    // between workspaces.
    static int count = 0;
    return std::make_shared<Action>(QStringLiteral("r%1").arg(++count), QStringLiteral("Resource"),
        Action::Launch::onStart, false, true, std::make_shared<TestKind>(kind, QUrl(url)), 0, std::nullopt);
}

WorkspacePointer workspace(QList<WorkspaceElementPointer> elements, bool archived = false, bool isTemplate = false)
{
    auto workspace = Workspace::create(QStringLiteral("Workspace"));
    workspace->setElements(std::move(elements));
    workspace->setIsArchived(archived);
    workspace->setIsTemplate(isTemplate);
    return workspace;
}

} // namespace

TEST(WebsiteAddressSource, TheAddressesOfEveryWebsiteResourceOfAllWorkspaces)
{
    QTemporaryDir dir;
    WorkspaceStore store(dir.filePath(QStringLiteral("workspaces.json")));
    // The first workspace contributes one address of four: the file is of another kind, one
    // website address is empty, and custom_url does not count although it holds a web address.
    // Templates and archived workspaces do count.
    store.setWorkspaces({
        workspace({resource(u"website_address"_s, u"https://a.example.org/"_s),
            resource(u"file"_s, u"file:///tmp/notes.txt"_s), resource(u"website_address"_s, u""_s),
            resource(u"custom_url"_s, u"https://c.example.org/"_s)}),
        workspace({resource(u"website_address"_s, u"https://template.example.org/"_s)}, false, true),
        workspace({resource(u"website_address"_s, u"https://archived.example.org/"_s),
                      resource(u"website_address"_s, u"https://a.example.org/"_s)},
            true),
    });
    const WorkspaceStoreWebsiteAddresses source(store);
    QStringList addresses;
    for (const QUrl &url : source.websiteAddresses())
        addresses << url.toString();
    // The order is that of the workspaces and of the elements in each. The address of a occurs
    // twice and is kept twice, so the source does not remove duplicates.
    EXPECT_EQ(addresses,
        QStringList({u"https://a.example.org/"_s, u"https://template.example.org/"_s,
            u"https://archived.example.org/"_s, u"https://a.example.org/"_s}));
}

TEST(WebsiteAddressSource, StartingPrunesTheRecordsAndStartsTheRefreshOnce)
{
    QTemporaryDir dir;
    auto store = FaviconStore::create(dir.path());
    // The store has no controller yet, so these requests just create the two records, kept at
    // index 0 and gone at index 1.
    for (const char *url : {"https://kept.example.org/", "https://gone.example.org/"})
        store->favicon(QUrl(QString::fromLatin1(url)), {}, [](const QImage &) {});
    // Records with nothing due: the refresh that starts downloads nothing.
    for (const auto &cache : store->caches())
        cache->setStatus(FaviconCache::Status::NotAvailable);
    // Taken before pruning, while the record at index 1 still exists.
    const QString goneImage = store->imagePath(*store->caches()[1]);
    // An empty file is enough, since the test only asks whether pruning deletes it.
    QFile(goneImage).open(QIODevice::WriteOnly);

    auto downloader = std::make_shared<FakeFaviconDownloader>();
    FaviconCacheController::Configuration configuration;
    configuration.store = store;
    configuration.path = store->faviconFolder();
    configuration.downloader = downloader;
    configuration.reachability = std::make_shared<platform::FixedReachability>(true);
    auto controller = FaviconCacheController::create(configuration);

    struct Fixed final : WebsiteAddressSource
    {
        // Naming only one of the two recorded addresses makes the other one subject to pruning.
        QList<QUrl> websiteAddresses() const override { return {QUrl(QStringLiteral("https://kept.example.org/"))}; }
    } source;
    startFaviconCache(*store, *controller, source);
    // The second call must leave the same state as the first: an updating controller and one
    // record.
    startFaviconCache(*store, *controller, source);
    EXPECT_TRUE(controller->isUpdating());
    ASSERT_EQ(store->caches().size(), 1u);
    EXPECT_EQ(store->caches()[0]->url(), QUrl(QStringLiteral("https://kept.example.org/")));
    EXPECT_FALSE(QFileInfo::exists(goneImage));
    // Gives the refresh time to run. Checked straight away, the empty request list would prove
    // nothing about work that waits for the event loop.
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(downloader->requests().isEmpty());
}
