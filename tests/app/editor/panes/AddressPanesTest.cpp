/*
 * Exercises the panes that edit a website address and a custom URL, from the typed, dropped or
 * cancelled edit to the stored resource. Each test makes a resource in the fixture's store, hands
 * it to a fresh pane with setAction() and works on the pane's child widgets, which it finds by
 * object name. Results are read back from the resource's type, its name and, in places, the stored
 * JSON. The fixture's services stand in for the surroundings and record focus requests, preview
 * requests and favicon observers. They must be installed before a pane is made.
 */
#include "app/editor/panes/AddressPanes.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/WebsiteAddressActionType.h"
#include "framework/controls/DraggableImageView.h"
#include "tests/app/editor/panes/PaneTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QPushButton>
#include <QTest>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace pane_testing;
using namespace Qt::StringLiterals;
namespace desktop = testing_support::desktop;

namespace {

// The desktop is isolated before the services go in, so that the browser entries and defaults a
// test writes are the ones its menu works with. Members are destroyed in reverse order, the store
// before the services.
class AddressPanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop::isolate();
        services.install();
    }

    // Without an address setUrl() is never called, so the type stays as make() left it; that is
    // the state of a new resource, and not the same as passing an empty string. The default name
    // "Website" matters too, because the pane replaces that name and keeps others.
    ActionPointer websiteResource(const std::optional<QString> &address, const QString &name = u"Website"_s)
    {
        auto kind = WebsiteAddressActionType::actionTypeClass()->make();
        if (address)
            dynamic_cast<WebsiteAddressActionType &>(*kind).setUrl(QUrl(*address));
        return store.add(kind, name);
    }

    // The counterpart for custom URLs, whose default name is "URL". The address goes in as given,
    // with no scheme added, which lets a test start from a bare word.
    ActionPointer customResource(const std::optional<QString> &address, const QString &name = u"URL"_s)
    {
        auto kind = CustomURLActionType::actionTypeClass()->make();
        if (address)
            dynamic_cast<CustomURLActionType &>(*kind).setUrl(QUrl(*address));
        return store.add(kind, name);
    }

    // Casting to a reference throws std::bad_cast for a resource of another kind, so a mix-up ends
    // the test instead of reading a wrong object.
    static WebsiteAddressActionType &website(const ActionPointer &resource)
    {
        return dynamic_cast<WebsiteAddressActionType &>(*resource->type());
    }
    static CustomURLActionType &custom(const ActionPointer &resource)
    {
        return dynamic_cast<CustomURLActionType &>(*resource->type());
    }

    Services services;
    Store store;
};

// Covers the change from the empty state to the filled one: field and drop well first, then the
// label in place of the field, with the image distance changing along with it.
TEST_F(AddressPanes, ANewWebsiteShowsTheWellAndTheFieldAndATypedAddressIsStoredAndNamesIt)
{
    const ActionPointer resource = websiteResource(std::nullopt);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    auto *field = part<AddressTextField>(&pane, "urlTextField");
    auto *label = part<ClickableTextField>(&pane, "urlLabel");
    // The test never shows the pane, so isVisible() would be false for every child. isHidden()
    // tells whether the child itself was hidden.
    EXPECT_FALSE(field->isHidden());
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(part<DraggableImageView>(&pane, "dragAndDropImageView")->isHidden());
    EXPECT_EQ(pane.urlToImageBottom(), WebsiteAddressPane::noUrlDistance);

    QTest::keyClicks(field, u"example.org/start"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(website(resource).url(), QUrl(u"http://example.org/start"_s));
    EXPECT_EQ(resource->name(), u"example.org"_s);
    EXPECT_EQ(pane.urlToImageBottom(), WebsiteAddressPane::hasUrlDistance);
    EXPECT_TRUE(field->isHidden());
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), u"http://example.org/start"_s);
    EXPECT_EQ(services.focusRequests, 1);
    // The write to disk comes later than the change in memory, so the stored JSON is polled. The
    // name sits at the top level, the address inside the "type" object.
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"name"_s).toString() == u"example.org"_s
            && stored.value(u"type"_s).toObject().value(u"url"_s).toString() == u"http://example.org/start"_s;
    }));
}

TEST_F(AddressPanes, AWebsiteEditThatEndsOtherwiseThanByReturnOrTabLeavesTheField)
{
    const ActionPointer resource = websiteResource(u"https://kivora.example/"_s);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    auto *field = part<AddressTextField>(&pane, "urlTextField");
    pane.startEditing();
    EXPECT_FALSE(field->isHidden());
    field->setText(u"https://elsewhere.example/"_s);
    // The signal is emitted by hand, with false for an end by neither Return nor Tab. The new text
    // then stays in the open field, the old address stays stored and no focus is asked for.
    Q_EMIT field->editEnded(false);
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(website(resource).url(), QUrl(u"https://kivora.example/"_s));
    EXPECT_EQ(services.focusRequests, 0);
}

TEST_F(AddressPanes, EscapeKeepsTheWebsiteAddressTheEditBeganWithAndTheName)
{
    const ActionPointer resource = websiteResource(u"https://kivora.example/a"_s);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    auto *field = part<AddressTextField>(&pane, "urlTextField");
    pane.startEditing();
    field->setFocus();
    // Sets the text that Escape goes back to, so the outcome doesn't depend on a focus event
    // reaching a pane that isn't on screen.
    field->setTextAtEditStart(field->text());
    QTest::keyClicks(field, u"zzz"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(website(resource).url(), QUrl(u"https://kivora.example/a"_s));
    // The name stays although it is the default one. Escape in the custom URL pane behaves
    // differently and does rename such a resource.
    EXPECT_EQ(resource->name(), u"Website"_s);
    EXPECT_FALSE(part<ClickableTextField>(&pane, "urlLabel")->isHidden());
}

TEST_F(AddressPanes, ADroppedLinkIsStoredAndNamesOnlyAResourceWithTheDefaultName)
{
    // The first name is the default and gives way to the host, docs.example.org; the second was
    // chosen by the user and survives the drop. Both resources get the address and a preview
    // image.
    for (const QString &name : {u"Website"_s, u"Docs I use"_s}) {
        SCOPED_TRACE(name.toStdString());
        const ActionPointer resource = websiteResource(std::nullopt, name);
        WebsiteAddressPane pane;
        pane.setAction(resource.get());
        QMimeData link;
        link.setText(u"https://docs.example.org/guide"_s);
        ASSERT_TRUE(dropOn(part<DraggableImageView>(&pane, "dragAndDropImageView"), link));
        EXPECT_EQ(website(resource).url(), QUrl(u"https://docs.example.org/guide"_s));
        EXPECT_EQ(resource->name(), name == u"Website"_s ? u"docs.example.org"_s : name);
        EXPECT_EQ(part<PaneImageView>(&pane, "websiteImageView")->image(), Services::previewImage());
    }
    // Text that is no web address is turned down.
    const ActionPointer resource = websiteResource(std::nullopt);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    QMimeData text;
    text.setText(u"just words"_s);
    // The drop itself must be refused, which dropOn() reports as false.
    EXPECT_FALSE(dropOn(part<DraggableImageView>(&pane, "dragAndDropImageView"), text));
}

TEST_F(AddressPanes, AStoredFaviconMakesTheShownWebsiteAskForItsImageAgain)
{
    const ActionPointer resource = websiteResource(u"https://kivora.example/"_s);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    // Setting the action registers the observer that is called by hand below, and at(0) needs it
    // to be there.
    ASSERT_EQ(services.faviconObservers.size(), 1);
    // Setting the action may already have asked for previews, so the new request is counted from
    // here.
    const qsizetype before = services.previewRequests.size();
    // The image is emptied first; otherwise the last check would pass on the picture from the
    // first load.
    part<PaneImageView>(&pane, "websiteImageView")->setImage(QImage());
    services.faviconObservers.at(0)();
    ASSERT_EQ(services.previewRequests.size(), before + 1);
    EXPECT_TRUE(services.previewRequests.constLast().force);
    EXPECT_EQ(part<PaneImageView>(&pane, "websiteImageView")->image(), Services::previewImage());
}

// Three spaces count as no input: the address remains without a value instead of becoming an empty
// URL, and the default name stays.
TEST_F(AddressPanes, ReturnInAnEmptyWebsiteFieldStoresNoAddress)
{
    const ActionPointer resource = websiteResource(std::nullopt);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    auto *field = part<AddressTextField>(&pane, "urlTextField");
    QTest::keyClicks(field, u"   "_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(website(resource).url());
    EXPECT_EQ(resource->name(), u"Website"_s);
}

TEST_F(AddressPanes, TheWebsitesMenuListsTheBrowsersWithTheDefaultFirst)
{
    desktop::writeRecordingEntry(u"org.example.Browser.desktop"_s, u"Browser"_s, u"%U"_s,
        {u"x-scheme-handler/http"_s, u"x-scheme-handler/https"_s});
    desktop::writeRecordingEntry(u"org.example.Another.desktop"_s, u"another browser"_s, u"%U"_s,
        {u"x-scheme-handler/http"_s, u"x-scheme-handler/https"_s});
    desktop::writeDefaults({{u"x-scheme-handler/https"_s, u"org.example.Browser.desktop"_s},
        {u"x-scheme-handler/http"_s, u"org.example.Browser.desktop"_s}});
    // The entries and defaults have to be in the registry before setAction() fills the menu.
    desktop::waitUntilTheRegistryHasTheWrites();
    const ActionPointer resource = websiteResource(u"https://kivora.example/"_s);
    WebsiteAddressPane pane;
    pane.setAction(resource.get());
    auto *menu = part<ApplicationMenu>(&pane, "applicationMenu");
    QStringList titles;
    for (QAction *item : menu->actions()) {
        if (!item->isSeparator())
            titles.append(item->text());
    }
    // Case is ignored in sorting, so "another browser" comes before "Browser", although a plain
    // character comparison would put the capital first. The default browser is also listed under
    // its own name, beside the "Default" entry.
    EXPECT_EQ(titles, (QStringList {u"Default"_s, u"another browser"_s, u"Browser"_s, u"Other..."_s}));
    // actions() counts separators, which titles leaves out. Index 1 is still "another browser", as
    // no separator stands before it.
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(website(resource).application());
    EXPECT_EQ(website(resource).application()->name(), u"another browser"_s);
    // The button turns bold to show that a setting behind it differs from the default.
    EXPECT_TRUE(part<QPushButton>(&pane, "advancedButton")->font().bold());
}

TEST_F(AddressPanes, ANewCustomURLShowsTheFieldWithItsPlaceholderAndReturnStoresTheTrimmedURL)
{
    const ActionPointer resource = customResource(std::nullopt);
    CustomURLPane pane;
    pane.setAction(resource.get());
    auto *field = part<AddressTextField>(&pane, "urlTextField");
    auto *label = part<ClickableTextField>(&pane, "urlLabel");
    EXPECT_FALSE(field->isHidden());
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(field->placeholderText(), u"Enter URL here"_s);
    // Even without a URL the pane asks for one preview, so the request after Return is the second.
    EXPECT_EQ(services.previewRequests.size(), 1);

    // The blanks at both ends are dropped from the field as well as from the stored URL. The
    // scheme is kept as typed, with nothing put in front.
    QTest::keyClicks(field, u"  notes://open/today  "_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), u"notes://open/today"_s);
    EXPECT_EQ(custom(resource).url(), QUrl(u"notes://open/today"_s));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), u"notes://open/today"_s);
    EXPECT_EQ(services.focusRequests, 1);
    EXPECT_EQ(services.previewRequests.size(), 2) << "a new icon for the new URL";
    EXPECT_TRUE(Store::waitForStored(resource->id(), [](const QJsonObject &stored) {
        return stored.value(u"type"_s).toObject().value(u"url"_s).toString() == u"notes://open/today"_s;
    }));
}

// Escape drops the typed text but still stores the URL the edit began with, and that step can name
// the resource.
TEST_F(AddressPanes, EscapeStoresTheCustomURLAndNamesADefaultNamedResourceAfterIt)
{
    const QString longURL = u"notes://open/"_s + QString(67, u'x');
    // Each case gives the resource's name and URL before the edit and the name expected after
    // Escape.
    struct Case
    {
        QString name;
        QString url;
        QString expectedName;
    };
    const Case cases[] = {
        {u"URL"_s, longURL, longURL.left(50)},
        {u"Mine"_s, longURL, u"Mine"_s},
        {u"URL"_s, u"word"_s, u"URL"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.name + u' ' + c.url).toStdString());
        const ActionPointer resource = customResource(c.url, c.name);
        CustomURLPane pane;
        pane.setAction(resource.get());
        auto *field = part<AddressTextField>(&pane, "urlTextField");
        pane.startEditing();
        // As in the website test, this is the text Escape restores; "typed" must be gone
        // afterwards.
        field->setTextAtEditStart(field->text());
        QTest::keyClicks(field, u"typed"_s);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(field->text(), c.url);
        EXPECT_EQ(custom(resource).url(), QUrl(c.url));
        EXPECT_EQ(resource->name(), c.expectedName);
        EXPECT_FALSE(part<ClickableTextField>(&pane, "urlLabel")->isHidden());
    }
}

} // namespace
