/*
 * Checks the clipboard tracker and the touch bar that offers resources to add. The tracker tests
 * run once polling and once following the clipboard's signal. The touch bar tests replace the
 * bar's services with lambdas: previews are answered by hand through the stored completions, and
 * plug-ins come from a list that a test fills. What the bar offers is fixed at rebuildOffer, so a
 * test changes the clipboard, the plug-ins or the setting first, rebuilds, and then reads offer()
 * or touches an item by its index.
 */
#include "app/editor/resources/ResourceListTouchBar.h"

#include "app/editor/resources/ClipboardContentTracker.h"
#include "app/model/ActionTypeStore.h"
#include "tests/app/editor/resources/ResourceListTestSupport.h"
#include "tests/support/PluginBundleFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

using Kind = ResourceListTouchBar::ItemKind;

QClipboard &clipboard()
{
    return *QGuiApplication::clipboard();
}

QList<Kind> kindsOf(const QList<ResourceListTouchBar::Item> &items)
{
    QList<Kind> kinds;
    for (const auto &item : items)
        kinds.append(item.kind);
    return kinds;
}

// A tracker that looks by the clock, every few milliseconds, or follows the clipboard's signal.
ClipboardContentTracker::Configuration tracking(bool followAnnouncements)
{
    return {std::chrono::milliseconds(5), followAnnouncements};
}

void spin()
{
    // Long enough to prove that nothing happens: at one look every 5 ms a polling tracker gets
    // about eight looks in 40 ms.
    testing_support::spinEventLoop(std::chrono::milliseconds(40));
}

class ClipboardTrackerTest : public ::testing::TestWithParam<bool>
{
protected:
    // The clipboard belongs to the whole process, so text left by an earlier test would count as a
    // change here.
    void SetUp() override { clipboard().clear(); }
};

TEST_P(ClipboardTrackerTest, CallsOncePerChangeOfTheClipboardsURLsOrText)
{
    ClipboardContentTracker tracker(clipboard(), tracking(GetParam()));
    int calls = 0;
    tracker.startTracking([&calls] { ++calls; });
    // Starting again keeps one tracking, not two.
    tracker.startTracking([&calls] { ++calls; });
    // The parameter is whether to follow announcements, so polling has to be its opposite.
    EXPECT_EQ(tracker.isPolling(), !GetParam());
    spin();
    EXPECT_EQ(calls, 0); // an empty clipboard is no change

    clipboard().setText(u"first"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    // Equal text is set a second time as a new clipboard operation. The count has to stay at 1,
    // because the contents are compared and not the number of times they were set.
    clipboard().setText(u"first"_s);
    spin();
    EXPECT_EQ(calls, 1);

    // The text stays "first" and only a URL is added, so the second call can come from the URLs
    // alone. The clipboard takes ownership of the data object, which is why nothing deletes it
    // here.
    auto *links = new QMimeData;
    links->setUrls({QUrl(u"https://example.org/"_s)});
    links->setText(u"first"_s);
    clipboard().setMimeData(links);
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 2; }));
    spin();
    EXPECT_EQ(calls, 2);
}

TEST_P(ClipboardTrackerTest, RemembersWhatItSawAcrossAStopAndNoticesChangesMadeMeanwhile)
{
    // Set before the tracking starts, so the first look already finds something. The count then
    // goes 1 at the first start, still 1 after a restart with the same text, and 2 after a restart
    // with changed text.
    clipboard().setText(u"held"_s);
    ClipboardContentTracker tracker(clipboard(), tracking(GetParam()));
    int calls = 0;
    tracker.startTracking([&calls] { ++calls; });
    // Something on the clipboard counts as new at the first look.
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    tracker.stopTracking();
    EXPECT_FALSE(tracker.isTracking());
    tracker.startTracking([&calls] { ++calls; });
    spin();
    EXPECT_EQ(calls, 1);

    tracker.stopTracking();
    // Changed while nobody tracks: the count stays at 1 during the pause, and the next start has
    // to find the difference by comparing with what was remembered.
    clipboard().setText(u"changed"_s);
    spin();
    EXPECT_EQ(calls, 1);
    tracker.startTracking([&calls] { ++calls; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 2; }));
}

// Bool() yields false and then true, so each tracker test runs as "Polled" and as "Announced".
INSTANTIATE_TEST_SUITE_P(ResourceList, ClipboardTrackerTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &caseInfo) { return caseInfo.param ? "Announced" : "Polled"; });

TEST(ClipboardTracker, PollsOnlyWhereThePlatformDoesNotAnnounceChanges)
{
    // The offscreen platform hears of changes made in this process only.
    EXPECT_FALSE(ClipboardContentTracker::platformAnnouncesChanges());
    // Made without a configuration, so the tracker's own default is tested: it has to poll here,
    // where the platform announces nothing.
    ClipboardContentTracker tracker(clipboard());
    tracker.startTracking([] { });
    EXPECT_TRUE(tracker.isPolling());
}

class TouchBarTest : public ResourceListTest
{
protected:
    void SetUp() override
    {
        ResourceListTest::SetUp();
        // Anything left on the process-wide clipboard would put extra items in front of the offer
        // and break the expected counts.
        clipboard().clear();
        ResourceListTouchBar::Services services;
        services.clipboard = &clipboard();
        // The list is read when the bar asks, not when the lambda is made, so a test can assign
        // plugins and then rebuild the offer.
        services.pluginApplications = [this] { return plugins; };
        // Answers nothing by itself. The test calls the stored completion when it wants, more than
        // once or after the bar is gone, to play slow and late previews.
        services.loadPreview = [this](const ActionTypePointer &, QObject *, const QSizeF &size,
                                   ResourceListTouchBar::PreviewCompletion completion) {
            requestedSizes.append(size);
            completions.append(std::move(completion));
        };
        // Polling every 5 ms, so a clipboard change is noticed without relying on the clipboard's
        // signal.
        services.tracking = tracking(false);
        bar = std::make_unique<ResourceListTouchBar>(*controller, std::move(services));
    }
    void TearDown() override
    {
        // The bar was made from the controller, which the base class destroys, so the bar goes
        // first.
        bar.reset();
        ResourceListTest::TearDown();
    }
    // Asked from the type store instead of written as a number, so the expected offers follow the
    // kinds that are registered.
    int kindCount() const { return int(ActionTypeStore().menuActionTypes().size()); }
    // The entries are property list text placed behind the key that marks the bundle as a plug-in.
    // The result is optional, so a caller checks it before taking the application out.
    std::optional<Application> plugin(const QString &name, const QString &entries)
    {
        return Application::fromPath(testing_support::writePluginBundle(
            testing_support::temporaryRoot(), name, name.toLower(), u"<key>IsQuillaryAction</key><true/>"_s + entries, false));
    }

    QList<Application> plugins;
    // Each preview request adds one entry to both lists, so entries with the same index belong to
    // the same request.
    QList<QSizeF> requestedSizes;
    QList<ResourceListTouchBar::PreviewCompletion> completions;
    std::unique_ptr<ResourceListTouchBar> bar;
};

TEST_F(TouchBarTest, TheBarHasThePopoverTheSeparatorButtonAndTheDeleteButton)
{
    EXPECT_EQ(ResourceListTouchBar::defaultItemIdentifiers(),
        (QStringList {u"com.kivora.Quillary2.ActionList.ResourcePopover"_s,
            u"com.kivora.Quillary2.ActionList.SeparatorButton"_s,
            u"com.kivora.Quillary2.ActionList.DeleteSelectedResource"_s}));
    EXPECT_EQ(ResourceListTouchBar::addResourceLabel(), u"Add Resource"_s);
    EXPECT_EQ(ResourceListTouchBar::addSeparatorTitle(), u"Add Separator"_s);

    QSignalSpy invalidated(bar.get(), &ResourceListTouchBar::invalidated);
    EXPECT_FALSE(bar->isDeleteEnabled());
    controller->selectRow(1);
    EXPECT_TRUE(bar->isDeleteEnabled());
    EXPECT_EQ(invalidated.count(), 1);
    // The question is replaced by one that answers yes at once, so row 1, "two", is already gone
    // when deleteSelected returns.
    controller->setDeleteQuestion([](const QString &, int, std::function<void(bool)> answer) { answer(true); });
    bar->deleteSelected();
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"Tools"_s, u"three"_s}));
}

TEST_F(TouchBarTest, TheOfferStartsWithWhatTheClipboardHolds)
{
    ASSERT_GT(kindCount(), 0);
    // With an empty clipboard and no plug-ins the offer is the menu kinds alone, without a gap at
    // the front.
    bar->rebuildOffer();
    EXPECT_EQ(kindsOf(bar->offer()), QList<Kind>(kindCount(), Kind::kind));
    for (const auto &item : bar->offer()) {
        EXPECT_TRUE(item.title.isEmpty());
        EXPECT_FALSE(item.image.isNull());
        ASSERT_TRUE(item.resource);
    }
    EXPECT_EQ(bar->offer().first().resource->name(), ActionTypeStore().menuActionTypes().first()->name());

    auto *data = new QMimeData;
    data->setUrls({QUrl(u"https://example.org/news"_s)});
    clipboard().setMimeData(data);
    // The expected items are built from the same clipboard data, so the test fixes their order,
    // titles and kinds without saying which kinds a web address yields.
    const QList<ActionPointer> proposed = MultiActionTypeBuilder::buildActions(*clipboard().mimeData());
    ASSERT_FALSE(proposed.isEmpty());
    bar->rebuildOffer();
    // With two proposals, for instance, the offer reads clipboard, clipboard, gap, and then one
    // item for each menu kind.
    QList<Kind> expected(proposed.size(), Kind::clipboard);
    expected.append(Kind::gap);
    expected += QList<Kind>(kindCount(), Kind::kind);
    EXPECT_EQ(kindsOf(bar->offer()), expected);
    for (int index = 0; index < proposed.size(); ++index) {
        EXPECT_EQ(bar->offer().at(index).title, proposed.at(index)->name());
        EXPECT_EQ(bar->offer().at(index).resource->type()->identifier(), proposed.at(index)->type()->identifier());
    }
}

TEST_F(TouchBarTest, ClipboardItemsShowTheirPreviewWhenItArrives)
{
    clipboard().setText(u"https://example.org/news"_s);
    QSignalSpy changed(bar.get(), &ResourceListTouchBar::itemImageChanged);
    bar->rebuildOffer();
    ASSERT_FALSE(completions.isEmpty());
    EXPECT_EQ(requestedSizes.first(), QSizeF(30, 30));
    // Three times the requested 30 by 30, so the size checked below shows that the bar scales what
    // it receives.
    QImage big(90, 90, QImage::Format_ARGB32);
    big.fill(Qt::red);
    completions.first()(big);
    ASSERT_EQ(changed.count(), 1);
    const int index = changed.first().value(0).toInt();
    EXPECT_EQ(bar->offer().at(index).kind, Kind::clipboard);
    EXPECT_EQ(bar->offer().at(index).image.size(), QSize(30, 30));
    // A preview that could not be made leaves the item without an image.
    completions.first()(std::nullopt);
    EXPECT_TRUE(bar->offer().at(index).image.isNull());

    // An answer for an offer that was rebuilt meanwhile changes nothing.
    const auto late = completions.first();
    // The completion was copied before this call, so it belongs to the offer that the rebuild
    // replaces.
    bar->rebuildOffer();
    late(big);
    // Still 2: one signal for the red image and one for the preview that could not be made. The
    // late answer adds none.
    EXPECT_EQ(changed.count(), 2);

    // An answer after the bar went touches nothing.
    const auto afterTheBar = completions.last();
    // The last completion belongs to the newest offer, so only the bar's end can make it stale.
    // TearDown resets the empty pointer again, which does nothing.
    bar.reset();
    afterTheBar(big);
}

TEST_F(TouchBarTest, TouchingAnItemAppendsItsResourceOnceAndClosesThePopover)
{
    QSignalSpy dismissed(bar.get(), &ResourceListTouchBar::popoverDismissRequested);
    QSignalSpy edits(controller.get(), &ResourceListController::editRequested);
    bar->rebuildOffer();
    const ActionPointer offered = bar->offer().first().resource;
    bar->touchItem(0);
    EXPECT_EQ(controller->rowCount(), 5);
    // Compares pointers: the prepared resource itself is appended, not a copy of it. "Desk" has
    // four rows, so the new one is row 4.
    EXPECT_EQ(controller->resource(4), offered);
    EXPECT_EQ(offered->name(), ActionTypeStore().menuActionTypes().first()->name());
    EXPECT_EQ(controller->selectedRow(), 4);
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);

    // The same item again before a rebuild, an item outside the offer: nothing.
    bar->touchItem(0);
    bar->touchItem(-1);
    // The size is one past the last valid index, so this and -1 cover both ends of the range.
    bar->touchItem(int(bar->offer().size()));
    EXPECT_EQ(controller->rowCount(), 5);
    EXPECT_EQ(dismissed.count(), 1);

    // A rebuild prepares a new resource: the same icon adds another one.
    bar->rebuildOffer();
    bar->touchItem(0);
    ASSERT_EQ(controller->rowCount(), 6);
    // The same icon was touched twice, yet the two resources need identifiers of their own.
    // Touching the item without the rebuild would have added nothing, as shown above.
    EXPECT_NE(controller->resource(5)->id(), controller->resource(4)->id());
    EXPECT_TRUE(waitForFile([this] { return storedNames(u"desk"_s).size() == 6; }));
}

TEST_F(TouchBarTest, PluginItemsRunAsThePluginSaysOrAsTheSettingSays)
{
    // A known SetLaunch value wins over the setting. An unknown one ("sometimes") falls back to
    // the setting, here automatic and so onStart; a missing one with the setting off gives
    // manually.
    const struct
    {
        QString setLaunch;
        bool automaticByDefault;
        Action::Launch expected;
    } cases[] = {
        {u"<key>SetLaunch</key><string>onFinish</string>"_s, true, Action::Launch::onFinish},
        {u"<key>SetLaunch</key><string>manually</string>"_s, true, Action::Launch::manually},
        {u"<key>SetLaunch</key><string>sometimes</string>"_s, true, Action::Launch::onStart},
        {QString(), false, Action::Launch::manually},
    };
    // Gives each case a bundle name of its own, Plugin1 to Plugin4, so no case reads the bundle of
    // another.
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setLaunch.toStdString());
        const std::optional<Application> made
            = plugin(u"Plugin%1"_s.arg(++number), c.setLaunch + u"<key>ActionName</key><string>Timer</string>"_s);
        ASSERT_TRUE(made);
        plugins = {*made};
        platform::UserDefaults::standard().setValue(MultiActionTypeBuilder::automaticByDefaultKey(), c.automaticByDefault);
        bar->rebuildOffer();
        ASSERT_GE(bar->offer().size(), 2);
        // There is exactly one plug-in, so it is the last item and the gap before it is at size -
        // 2.
        EXPECT_EQ(bar->offer().at(bar->offer().size() - 2).kind, Kind::gap);
        const auto &item = bar->offer().last();
        EXPECT_EQ(item.kind, Kind::plugin);
        EXPECT_EQ(item.title, made->name());
        // The resource takes its name from the ActionName entry, while the item's title is the
        // name of the application.
        EXPECT_EQ(item.resource->name(), u"Timer"_s);
        EXPECT_EQ(item.resource->launch(), c.expected);
    }
}

TEST_F(TouchBarTest, AddSeparatorGoesAfterTheSelectedRow)
{
    QSignalSpy edits(controller.get(), &ResourceListController::editRequested);
    // Row 2 is "Tools", so the new separator becomes row 3, and that is the row the edit request
    // has to name.
    controller->selectRow(2);
    bar->addSeparator();
    EXPECT_EQ(rowNames(), (QStringList {u"one"_s, u"two"_s, u"Tools"_s, QString(), u"three"_s}));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.first().value(0).toInt(), 3);
    // Without a selection there is no row to go after, so the separator is added at the end: five
    // rows become six.
    controller->selectRow(-1);
    bar->addSeparator();
    EXPECT_EQ(rowNames().size(), 6);
    EXPECT_TRUE(rowNames().last().isEmpty());
}

TEST_F(TouchBarTest, TheBarIsDroppedWhenTheClipboardChangesWhileTheListShows)
{
    QSignalSpy invalidated(bar.get(), &ResourceListTouchBar::invalidated);
    // The clipboard was cleared in SetUp, so showing the list alone is no change and the text set
    // next gives the first signal.
    bar->setShown(true);
    clipboard().setText(u"one thing"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return invalidated.count() == 1; }));
    // Once the list is hidden a change must not drop the bar, so the count stays at 1 for the
    // whole wait.
    bar->setShown(false);
    clipboard().setText(u"another"_s);
    spin();
    EXPECT_EQ(invalidated.count(), 1);
}

} // namespace
