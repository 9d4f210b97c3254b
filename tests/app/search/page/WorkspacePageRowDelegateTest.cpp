/*
 * Checks how a row delegate asks for previews, which picture, hint, mark and tool tip it gives a
 * row, and how tall it makes it. The fixture puts a workspace's elements behind a row model and a
 * list view, and hands the delegate two callbacks: one stores preview requests, the other reports
 * whether the workspace counts as started. Tests set kinds on the elements, show the list, then
 * send key events or run a stored completion, and read the answer from the delegate or from
 * painted pixels. Since a stored completion runs when a test calls it, arrival order and late
 * arrival are under the test's control.
 */
#include "app/search/page/WorkspacePageRowDelegate.h"

#include "app/models/ResourceListModel.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "app/resources/previews/PreviewGenerator.h"
#include "tests/app/search/page/WorkspacePageTestSupport.h"
#include "tests/support/PluginBundleFixture.h"
#include "tests/support/PaintRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A test kind that shows a preview: a preview URL when given, and the image the preview
// controller keeps on it.
class PreviewKind : public TestActionType, public ActionTypeWithPreview
{
public:
    std::optional<QUrl> url;
    std::optional<QImage> cached;

    // A single blue pixel marks the kind's own picture. Tests use green for a kept preview and red
    // for one that arrives, so the colour at (0, 0) tells where a row's image came from.
    QImage image() const override
    {
        QImage own(1, 1, QImage::Format_ARGB32);
        own.fill(Qt::blue);
        return own;
    }
    std::optional<QUrl> previewURL() const override { return url; }
    // Completes before it returns, with the same blue image, so a fallback needs no waiting in a
    // test.
    void loadFallbackImage(bool, const QSizeF &, ImageCompletion completion) const override
    {
        completion(image());
    }
    std::optional<QImage> cachedImage() const override { return cached; }
    void setCachedImage(std::optional<QImage> image) override { cached = std::move(image); }
};

// A test kind whose opening application the user may choose.
class OpenWithKind : public TestActionType, public ApplicationOpenActionType
{
public:
    // Empty means the desktop's default opens the target; usesDefaultApplication() is derived from
    // this field, so the two cannot disagree.
    std::optional<Application> chosen;

    bool usesDefaultApplication() const override { return !chosen; }
    std::optional<Application> application() const override { return chosen; }
    void setApplication(std::optional<Application> application) override { chosen = std::move(application); }
};

// The bundles differ in the CanEdit entry, which is left out altogether, not set to false, when
// canEdit is false. The lowercased name is passed as well, so two bundles in one test need names
// that differ in more than case.
QString writeBundle(const QString &name, bool canEdit)
{
    return testing_support::writePluginBundle(testing_support::temporaryRoot(), name, name.toLower(),
        canEdit ? u"<key>CanEdit</key><true/>"_s : QString(), false);
}

// One solid colour over the whole icon square, so a test may sample it at whatever point it likes.
QImage filled(QColor color)
{
    QImage image(WorkspacePageRowDelegate::iconSize, WorkspacePageRowDelegate::iconSize, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A preview request held open: the row counts as waiting until a test calls the completion, with
// an image or with nullopt for none.
struct Request
{
    QString resource;
    WorkspacePageRowDelegate::PreviewCompletion completion;
};

class RowDelegateTest : public WorkspacePageTest
{
protected:
    // The workspace's enabled resources and separators in a list painted by the delegate,
    // whose preview requests are kept here.
    void showList(const WorkspacePointer &shown)
    {
        // The models are built before the view that reads them, and the workspace is set before
        // the delegate exists. Kinds given to elements before this call are therefore already in
        // place when the delegate first binds the rows.
        elements = std::make_unique<ResourceListModel>(store);
        elements->setWorkspace(shown);
        rows = std::make_unique<WorkspacePageRows>(*elements);
        view = std::make_unique<QListView>();
        view->setModel(rows.get());
        delegate = new WorkspacePageRowDelegate(
            *view,
            [this](const ActionTypePointer &kind, QObject *, const QSizeF &,
                WorkspacePageRowDelegate::PreviewCompletion completion) {
                // The callback gets the kind and not the resource, so the id is looked up by the
                // kind's address. A kind that did not come from previewKind() gives an empty id,
                // and with several matches the last one counts.
                QString id;
                for (const auto &[element, resource] : resourcesByKind)
                    if (element == kind.get())
                        id = resource;
                requests.append({id, std::move(completion)});
            },
            [this] { return started; });
        view->setItemDelegate(delegate);
        view->resize(320, 400);
        view->show();
        view->activateWindow();
        // Hints depend on the list having keyboard focus, which a window gets once it is active;
        // without this wait the key tests would depend on timing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QCoreApplication::processEvents();
    }
    // Gives the resource a preview kind.
    std::shared_ptr<PreviewKind> previewKind(const QString &id, std::optional<QUrl> url = QUrl(u"file:///p"_s),
        std::optional<QImage> cached = std::nullopt, bool withTarget = true)
    {
        auto kind = std::make_shared<PreviewKind>();
        // An empty target stands for a resource whose target is gone, which decides whether a kept
        // preview may stay.
        kind->target = withTarget ? u"t"_s : QString();
        kind->url = std::move(url);
        kind->cached = std::move(cached);
        // Registered before setType(), so that a request made in response to the new kind already
        // finds its id.
        resourcesByKind.emplace_back(kind.get(), id);
        element(id)->setType(kind);
        return kind;
    }
    QModelIndex indexOf(const QString &id) const
    {
        // match() compares by prefix unless told otherwise and stops at the first hit. Looking for
        // "r1" in a list that also holds "r10" works because r1 comes first; an id that begins
        // with another must stand after it.
        const QModelIndexList found = rows->match(rows->index(0, 0), ResourceListModel::IdentifierRole, id, 1);
        EXPECT_FALSE(found.isEmpty()) << id.toStdString();
        // With no match value(0) gives an invalid index, so the test reports the missing id and
        // goes on instead of reading past the end.
        return found.value(0);
    }
    // Ids in the order they were asked for, repeats included, so a comparison also catches a
    // preview requested twice.
    QStringList requested() const
    {
        QStringList ids;
        for (const Request &request : requests)
            ids.append(request.resource);
        return ids;
    }
    void repaintAll()
    {
        // Paints at once, then grab() below paints the whole list again into a picture. The events
        // run afterwards so that a request queued by painting would be counted too.
        view->viewport()->repaint();
        (void)view->grab();
        QCoreApplication::processEvents();
    }
    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        // The event goes straight to the view, whether or not it has focus, and carries just the
        // modifiers given here. The real keyboard state plays no part.
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(view.get(), &event);
    }

    std::vector<std::pair<const ActionType *, QString>> resourcesByKind;
    // Order matters: members are destroyed from last to first, so the view goes before the rows it
    // shows, and the rows before the elements they refer to.
    std::unique_ptr<ResourceListModel> elements;
    std::unique_ptr<WorkspacePageRows> rows;
    std::unique_ptr<QListView> view;
    // Lives as long as the view; once the view is reset this pointer must not be used.
    WorkspacePageRowDelegate *delegate = nullptr;
    QList<Request> requests;
    bool started = false;
};

TEST_F(RowDelegateTest, rowsAskForTheirPreviewWhenBoundAndNeverWhilePainting)
{
    previewKind(u"one"_s);
    previewKind(u"two"_s, std::nullopt); // nothing to preview: the kind's image, no request
    previewKind(u"bye"_s, QUrl(u"file:///p"_s), filled(Qt::green)); // kept on its kind
    previewKind(u"off"_s); // disabled: not listed, not asked
    showList(desk);
    EXPECT_EQ(requested(), QStringList {u"one"_s});

    for (int pass = 0; pass < 3; ++pass)
        repaintAll();
    // Moving the current row is one more reason to paint, besides the forced passes above.
    view->setCurrentIndex(indexOf(u"bye"_s));
    repaintAll();
    EXPECT_EQ(requests.size(), 1) << "painting asked for previews";
    // As in the element pane: the kind's own image, not the placeholder.
    EXPECT_EQ(delegate->rowImage(indexOf(u"two"_s)).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(delegate->rowImage(indexOf(u"bye"_s)).pixelColor(0, 0), QColor(Qt::green));

    // A request still out is not asked again when its row is bound again.
    element(u"one"_s)->setName(u"renamed"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.size(), 1);

    // A new kind is a new binding: its preview is asked for once.
    previewKind(u"bye"_s);
    QCoreApplication::processEvents();
    repaintAll();
    // The first request for "one" was never completed, so it is still out and does not appear a
    // second time.
    EXPECT_EQ(requested(), (QStringList {u"one"_s, u"bye"_s}));
}

TEST_F(RowDelegateTest, aResourceWithoutTargetDropsItsKeptPreviewAndAsksAgain)
{
    // The same green kept image spared "bye" a request in the test above; here the target is
    // empty, so the image is cleared and the row asks.
    const auto kind = previewKind(u"one"_s, QUrl(u"file:///p"_s), filled(Qt::green), false);
    showList(desk);
    EXPECT_FALSE(kind->cached.has_value());
    EXPECT_EQ(requested(), QStringList {u"one"_s});
}

TEST_F(RowDelegateTest, anArrivingPreviewRepaintsOnlyItsRow)
{
    previewKind(u"one"_s);
    previewKind(u"two"_s);
    showList(desk);
    ASSERT_EQ(requested(), (QStringList {u"one"_s, u"two"_s}));
    // Gets outstanding paints done before the recorder is attached, or they would count as caused
    // by the arriving preview.
    repaintAll();

    PaintRecorder recorder;
    view->viewport()->installEventFilter(&recorder);
    requests[1].completion(filled(Qt::red));
    QCoreApplication::processEvents();
    // Removed before the grab below, which paints the full viewport and would be recorded as well.
    view->viewport()->removeEventFilter(&recorder);

    const QRect twoRow = view->visualRect(indexOf(u"two"_s));
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_TRUE(QRegion(twoRow).contains(recorder.painted.boundingRect())) << "repainted beyond the row";
    const QImage shown = view->viewport()->grab().toImage();
    // The icon begins 18 pixels from the row's left edge, so half an icon further on is its
    // middle; the sample moves if that margin changes.
    const QPoint iconCentre(twoRow.left() + 18 + WorkspacePageRowDelegate::iconSize / 2, twoRow.center().y());
    // The grabbed image is in device pixels: at a ratio of 2 the point (30, 40) is found at (60,
    // 80).
    EXPECT_EQ(shown.pixelColor(iconCentre * shown.devicePixelRatio()), QColor(Qt::red));
    EXPECT_NE(delegate->rowImage(indexOf(u"one"_s)).pixelColor(0, 0), QColor(Qt::red));

    // No image: the row shows its kind's own.
    requests[0].completion(std::nullopt);
    EXPECT_EQ(delegate->rowImage(indexOf(u"one"_s)).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(RowDelegateTest, aPreviewArrivingAfterTheListIsGoneDoesNothing)
{
    previewKind(u"one"_s);
    showList(desk);
    ASSERT_EQ(requests.size(), 1);
    // Destroys the list while its request is still out. The stored completion outlives it, and the
    // test passes if calling it does no harm.
    view.reset();
    requests[0].completion(filled(Qt::red));
    // The delegate went with its list: the completion must not reach it.
    QCoreApplication::processEvents();
}

TEST_F(RowDelegateTest, separatorsAskNothingAndShowNoHintOrMark)
{
    showList(desk);
    view->setFocus();
    // With Ctrl held the first nine resource rows show a shortcut, so an empty text below comes
    // from the row being a separator and not from a lack of keys.
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    const QModelIndex tools = rows->index(0, 0);
    ASSERT_TRUE(tools.data(ResourceListModel::IsSeparatorRole).toBool());
    EXPECT_EQ(delegate->optionsText(tools), QString());
    EXPECT_FALSE(delegate->markColor(tools, view->palette()).has_value());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_LT(delegate->sizeHint(QStyleOptionViewItem(), tools).height(),
        delegate->sizeHint(QStyleOptionViewItem(), indexOf(u"one"_s)).height());
}

// Resource rows take the height of the style; a separator heading the list sits at the top,
// one further down keeps room above it to part it from the group before.
TEST_F(RowDelegateTest, rowsTakeTheHeightOfTheirStyle)
{
    // Rows: 0 is "First", 1 is r1, 2 is "Later", 3 is r2. The heights below use these numbers.
    showList(addWorkspace(u"styled"_s, u"Styled"_s,
        {std::make_shared<Separator>(u"First"_s), resource(u"r1"_s), std::make_shared<Separator>(u"Later"_s),
            resource(u"r2"_s)}));
    const auto height = [&](int row) { return view->visualRect(rows->index(row, 0)).height(); };
    EXPECT_EQ(delegate->rowStyle(), ResourceRowStyle::compact());
    EXPECT_EQ(height(1), 25);
    EXPECT_EQ(height(3), 25);
    // Takes effect on a list already laid out: the next visualRect() gives the new height without
    // events being run in between.
    delegate->setRowStyle(ResourceRowStyle::standard());
    EXPECT_EQ(height(1), 32);
    EXPECT_EQ(height(3), 32);
    EXPECT_LT(height(0), height(2));
}

// The setting's text and the style it gives: only "standard" is the standard style.
TEST(ResourceRowStyle, OnlyStandardGivesTheStandardStyle)
{
    EXPECT_EQ(ResourceRowStyle::fromSetting(u"standard"_s), ResourceRowStyle::standard());
    // "Standard" shows that case counts; the empty, missing and non-text values show that whatever
    // else is stored falls back to compact.
    for (const QVariant &value : {QVariant(u"compact"_s), QVariant(u"Standard"_s), QVariant(QString()), QVariant(),
             QVariant(true), QVariant(0)})
        EXPECT_EQ(ResourceRowStyle::fromSetting(value), ResourceRowStyle::compact()) << value.toString().toStdString();
    // Were both styles equal, the comparisons above would pass for every value; these two keep
    // them apart.
    EXPECT_GT(ResourceRowStyle::standard().rowHeight, ResourceRowStyle::compact().rowHeight);
    EXPECT_GT(ResourceRowStyle::standard().iconSize, ResourceRowStyle::compact().iconSize);
}

// "Long": r1, r2, r3, a separator, r4 ... r10; then the hints the rows show for the keys held.
TEST_F(RowDelegateTest, hintsFollowTheModifierKeysWhileTheListHasFocus)
{
    QList<WorkspaceElementPointer> elements;
    // The separator goes in before r4, making r4 the fifth row. Its expected hint is still Ctrl+4,
    // which tells counting resources from counting rows.
    for (int number = 1; number <= 10; ++number) {
        if (number == 4)
            elements.append(std::make_shared<Separator>(u"Later"_s));
        elements.append(resource(u"r%1"_s.arg(number)));
    }
    showList(addWorkspace(u"long"_s, u"Long"_s, elements));
    view->setFocus();
    ASSERT_TRUE(view->hasFocus());

    struct Case
    {
        int key;
        Qt::KeyboardModifiers held;
        QString row;
        QString hint;
    };
    const QList<Case> cases {
        {Qt::Key_Control, Qt::ControlModifier, u"r1"_s, u"Ctrl+1"_s},
        {Qt::Key_Control, Qt::ControlModifier, u"r4"_s, u"Ctrl+4"_s}, // the separator is not counted
        {Qt::Key_Control, Qt::ControlModifier, u"r9"_s, u"Ctrl+9"_s},
        {Qt::Key_Control, Qt::ControlModifier, u"r10"_s, QString()}, // no shortcut past nine
        {Qt::Key_Alt, Qt::AltModifier, u"r1"_s, u"Edit"_s},
        {Qt::Key_Alt, Qt::AltModifier | Qt::ControlModifier, u"r1"_s, QString()}, // not a plug-in
        {Qt::Key_Shift, Qt::ShiftModifier, u"r1"_s, QString()},
        {Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, u"r2"_s, QString()},
        {Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier, u"r2"_s, QString()},
    };
    for (const Case &c : cases) {
        sendKey(QEvent::KeyPress, c.key, c.held);
        EXPECT_EQ(delegate->optionsText(indexOf(c.row)), c.hint) << c.row.toStdString() << " " << int(c.held);
        sendKey(QEvent::KeyRelease, c.key, Qt::NoModifier);
        // A case may hold a second modifier besides its key, such as Ctrl with Shift, so both are
        // released here and the next case starts with nothing held.
        sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        sendKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(delegate->optionsText(indexOf(c.row)), QString()) << "kept after release";
    }

    // Without keyboard focus in the list nothing is shown, whatever is held.
    sendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // The Alt press carried no modifier flags, so the pressed key itself counts as held. This also
    // proves the hint was there before focus is taken away.
    EXPECT_EQ(delegate->optionsText(indexOf(u"r1"_s)), u"Edit"_s);
    view->clearFocus();
    sendKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_EQ(delegate->optionsText(indexOf(u"r1"_s)), QString());
}

// Ctrl+Alt over a plug-in resource offers editing its action where the plug-in edits its
// configuration; other keys held with them do not matter.
TEST_F(RowDelegateTest, ctrlAltOverAPluginThatEditsItsConfigurationOffersEditAction)
{
    auto editable = std::make_shared<WorkspaceActionActionType>();
    editable->setApplication(Application::fromPath(writeBundle(u"Editable"_s, true)));
    auto plain = std::make_shared<WorkspaceActionActionType>();
    plain->setApplication(Application::fromPath(writeBundle(u"Plain"_s, false)));
    element(u"one"_s)->setType(editable);
    element(u"two"_s)->setType(plain);
    showList(desk);
    view->setFocus();

    for (const Qt::KeyboardModifiers held :
        {Qt::ControlModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier}) {
        // Keys are not released between the rounds; the second one adds Shift to Ctrl and Alt and
        // must give the same texts.
        sendKey(QEvent::KeyPress, Qt::Key_Alt, held);
        EXPECT_EQ(delegate->optionsText(indexOf(u"one"_s)), u"Edit action"_s) << int(held);
        EXPECT_EQ(delegate->optionsText(indexOf(u"two"_s)), QString()) << int(held);
    }
    // Ctrl goes up while Alt stays down, so the hint falls back to the one for Alt alone.
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::AltModifier);
    EXPECT_EQ(delegate->optionsText(indexOf(u"one"_s)), u"Edit"_s);
}

TEST_F(RowDelegateTest, aChosenApplicationShowsItsIconAndOpenWith)
{
    const auto application = Application::fromPath(writeBundle(u"Viewer"_s, false));
    // The cases below read the application's name, so the test stops here if the bundle did not
    // load.
    ASSERT_TRUE(application.has_value());
    struct Case
    {
        QString row;
        bool chosen;
        bool withTarget;
        QString toolTip;
    };
    const QList<Case> cases {
        {u"one"_s, true, true, u"Open with "_s + application->name()},
        {u"two"_s, false, true, QString()}, // the desktop's default opens it
        {u"bye"_s, true, false, QString()}, // its target is gone
    };
    for (const Case &c : cases) {
        auto kind = std::make_shared<OpenWithKind>();
        kind->target = c.withTarget ? u"t"_s : QString();
        if (c.chosen)
            kind->setApplication(application);
        element(c.row)->setType(kind);
    }
    showList(desk);
    for (const Case &c : cases) {
        // An application is expected exactly where a tool tip is: for "one", which has both a
        // choice and a target. Lacking either, as "two" and "bye" do, gives neither.
        EXPECT_EQ(delegate->chosenApplication(indexOf(c.row)).has_value(), !c.toolTip.isEmpty()) << c.row.toStdString();
        EXPECT_EQ(delegate->openWithToolTip(indexOf(c.row)), c.toolTip) << c.row.toStdString();
    }
}

// The mark is accented on the resources the next press of the page's button runs.
TEST_F(RowDelegateTest, theMarkAccentsWhatTheButtonRunsNext)
{
    showList(desk);
    view->setFocus();
    const QColor accent = view->palette().color(QPalette::Highlight);
    const QColor grey(Qt::lightGray);
    struct Case
    {
        QString row;
        bool alt;
        bool started;
        std::optional<QColor> mark;
    };
    // Alt or a started workspace makes the button finish; with neither it starts. So "two" is
    // accented in the plain case alone and "bye" in the other two, while "one" has no mark at all.
    const QList<Case> cases {
        {u"one"_s, false, false, std::nullopt}, // run by hand
        {u"one"_s, true, true, std::nullopt},
        {u"two"_s, false, false, accent}, // on start
        {u"two"_s, false, true, grey},
        {u"two"_s, true, false, grey},
        {u"bye"_s, false, false, grey}, // on finish
        {u"bye"_s, false, true, accent},
        {u"bye"_s, true, false, accent},
    };
    for (const Case &c : cases) {
        // Nothing tells the delegate of this change; it asks the callback given in showList() when
        // the mark is computed.
        started = c.started;
        sendKey(c.alt ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(delegate->markColor(indexOf(c.row), view->palette()), c.mark)
            << c.row.toStdString() << " alt " << c.alt << " started " << c.started;
    }
}

} // namespace
