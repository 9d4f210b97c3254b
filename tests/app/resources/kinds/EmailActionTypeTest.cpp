/*
 * Tests the e-mail kind, which holds a link to a message, a title and optionally an application to
 * open it with. It follows these through loading, building from MIME data, change notices, copies
 * and archives, and then through preview and opening. The later tests call isolate and write their
 * own desktop entries and defaults, so each one decides which mail programs exist. Programs that
 * are opened leave a record of their arguments, and the tests wait for it to learn who received
 * the link. Some callbacks run at once and others later, so the checks around them differ.
 */
#include "app/resources/kinds/EmailActionType.h"

#include "ResourceKindTestSupport.h"
#include "app/model/JsonDictionary.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "tests/support/DesktopEntryFixture.h"

#include <gtest/gtest.h>

using namespace kind_testing;
using namespace testing_support::desktop;

namespace {

const QUrl messageLink(QStringLiteral("message:%3Cabc.123@example.org%3E"));
const QUrl imapLink(QStringLiteral("imap://user@mail.example.org:993/fetch%3EUID%3E/INBOX%3E42"));

// Joins address and title with a line feed, as the text/x-moz-url format has them. The address is
// passed in encoded form, so its escapes stay intact.
QByteArray mozUrl(const QByteArray &url, const QString &title)
{
    return url + '\n' + title.toUtf8();
}

// Leaves the application unset; tests that need a chosen one set it afterwards.
std::shared_ptr<EmailActionType> emailKind(const QUrl &link, const QString &title = QStringLiteral("Figures"))
{
    auto kind = std::make_shared<EmailActionType>();
    kind->setUrl(link);
    kind->setEmailTitle(title);
    return kind;
}

} // namespace

TEST(EmailActionType, FixtureResourcesWithATitleLoadAndTheOthersAreLeftOut)
{
    // Each entry gives the JSON expected after loading, or no value if the resource has to be left
    // out. The link is lenient and the title is strict: a wrong link loads as null, while a
    // missing, null or numeric title rejects the whole resource. An empty title is still a title
    // and loads.
    expectFixtureOutcomes({
        {"email-message",
            R"({"identifier":"email","url":"message:%3Cabc.123@example.org%3E","email_title":"Quarterly figures"})"},
        {"email-imap",
            R"({"identifier":"email","url":"imap://user@mail.example.org:993/fetch%3EUID%3E/INBOX%3E42","email_title":""})"},
        {"email-null-url", R"({"identifier":"email","url":null,"email_title":"Draft"})"},
        {"email-wrong-url", R"({"identifier":"email","url":null,"email_title":"Wrong link"})"},
        {"email-missing-title", std::nullopt},
        {"email-null-title", std::nullopt},
        {"email-number-title", std::nullopt},
        {"email-mis-cased", std::nullopt},
    });
    // The null link is accepted, so the error has to name the missing email_title key.
    const auto failed = KindClass<EmailActionType>::fromJson(parseObject(R"({"identifier":"email","url":null})"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(dictionaryErrorKey(failed.error()), QStringLiteral("email_title"));
}

TEST(EmailActionType, MessageLinksAndThunderbirdURLsComeFromMimeData)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> urls;
        // No value leaves the text/x-moz-url format out altogether, while an empty string writes
        // it with an empty title line.
        std::optional<QString> urlName;
        bool compatible;
        std::optional<QUrl> link; // of the kind built from the data
        QString title;
    };
    // A name in the browser format becomes the title; a link without one is called "Untitled", and
    // without a link the title stays empty. The link in capitals is expected in lower case,
    // because QUrl normalises the scheme.
    const Case cases[] = {
        {"a message link with its name", {}, QStringLiteral("Quarterly figures"), true, messageLink,
            QStringLiteral("Quarterly figures")},
        {"a message link with an empty name", {}, QString(), true, messageLink, QStringLiteral("Untitled")},
        {"a message link in capitals", {"MESSAGE:%3Cabc.123@example.org%3E"}, std::nullopt, true,
            QUrl(QStringLiteral("message:%3Cabc.123@example.org%3E")), QStringLiteral("Untitled")},
        {"a Thunderbird message", {imapLink.toEncoded()}, std::nullopt, true, imapLink, QStringLiteral("Untitled")},
        {"a Thunderbird mailbox", {"mailbox:///home/user/Mail/Inbox?number=7"}, std::nullopt, true,
            QUrl(QStringLiteral("mailbox:///home/user/Mail/Inbox?number=7")), QStringLiteral("Untitled")},
        // Taken when building from outside MIME data, but never offered.
        {"a web address", {"https://example.org/"}, std::nullopt, false, QUrl(QStringLiteral("https://example.org/")),
            QStringLiteral("Untitled")},
        {"nothing", {}, std::nullopt, false, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        // Cases without addresses leave the format out instead of setting an empty list. Several
        // addresses would be separated by CRLF, as text/uri-list requires.
        if (!c.urls.isEmpty())
            data.setData(QStringLiteral("text/uri-list"), c.urls.join("\r\n"));
        if (c.urlName)
            data.setData(QStringLiteral("text/x-moz-url"), mozUrl(messageLink.toEncoded(), *c.urlName));
        EXPECT_EQ(EmailActionType::actionTypeClass()->isCompatibleWith(data), c.compatible);
        const auto kind = KindClass<EmailActionType>::fromMimeData(data, MimeDataUse::oneResource);
        // Building for one resource gives a kind even when the data holds no link; it is then an
        // empty one.
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->url(), c.link);
        EXPECT_EQ(kind->emailTitle(), c.title);
        // Building one resource per kind is stricter and gives null without a link. It asks for a
        // link, not for compatibility, so the web address still yields a kind here.
        EXPECT_EQ(KindClass<EmailActionType>::fromMimeData(data, MimeDataUse::resourcePerKind) != nullptr,
            c.link.has_value());
    }
    // This kind is not built from a plain URL, not even from a message link, and so its title for
    // a URL is the fixed "E-mail".
    EXPECT_EQ(KindClass<EmailActionType>::fromURL(messageLink), nullptr);
    EXPECT_EQ(EmailActionType::actionTypeClass()->titleForURL(messageLink), QStringLiteral("E-mail"));
}

TEST(EmailActionType, ChangeNoticesFollowEqualityAndReferenceIdentity)
{
    const auto mail = Application::fromPath(makeBundle(testing_support::temporaryRoot() + QStringLiteral("/Mail.app")));
    EmailActionType kind;
    RecordingKindDelegate delegate;
    kind.setDelegate(&delegate);
    // The steps share one kind, and each starts from the state the previous one left, so their
    // order matters.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        int notices;
    };
    // Links and titles are compared by value, so an equal link built anew stays silent.
    // Applications are compared by reference: handing back the kind's own one gives no notice, but
    // a copy with the same path gives one.
    const Step steps[] = {
        {"no link over none", [&] { kind.setUrl(std::nullopt); }, 0},
        {"a link", [&] { kind.setUrl(messageLink); }, 1},
        {"an equal link", [&] { kind.setUrl(QUrl(messageLink.toString())); }, 0},
        {"the same title", [&] { kind.setEmailTitle(QString()); }, 0},
        {"another title", [&] { kind.setEmailTitle(QStringLiteral("Figures")); }, 1},
        {"an application", [&] { kind.setApplication(mail); }, 1},
        {"the same reference", [&] { kind.setApplication(kind.application()); }, 0},
        {"a fresh reference to the same path", [&] { kind.setApplication(mail->copy()); }, 1},
        {"no link", [&] { kind.setUrl(std::nullopt); }, 1},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Reset before each step, so that the number in the table is the notices of that step
        // alone and not a running total.
        delegate.updates = 0;
        step.change();
        EXPECT_EQ(delegate.updates, step.notices);
    }
}

TEST(EmailActionType, CopiesAndDragsCarryLinkTitleAndApplication)
{
    auto kind = emailKind(messageLink);
    kind->setApplication(
        Application::fromPath(makeBundle(testing_support::temporaryRoot() + QStringLiteral("/Mail.app"))));
    auto copied = std::dynamic_pointer_cast<EmailActionType>(kind->copy());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->jsonObject(), kind->jsonObject());
    // The copy gets an application reference of its own. The comparison of JSON above cannot show
    // this, since the application is not part of it.
    EXPECT_FALSE(copied->application()->isSameReference(*kind->application()));

    // The data file keeps no application; drags do.
    EXPECT_FALSE(kind->jsonObject().contains(QLatin1String("application")));
    // The archive is the form used for dragging and has to bring back the application's path along
    // with the title.
    const auto dragged = KindClass<EmailActionType>::fromArchive(kind->archiveObject());
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->application()->path(), kind->application()->path());
    EXPECT_EQ(dragged->emailTitle(), QStringLiteral("Figures"));
    // The title is as necessary in an archive as in the data file: without it no kind is made.
    QJsonObject untitled = kind->archiveObject();
    untitled.remove(QLatin1String("email_title"));
    EXPECT_EQ(KindClass<EmailActionType>::fromArchive(untitled), nullptr);
}

TEST(EmailActionType, WithoutALinkNothingIsPreviewedOrOpened)
{
    isolate();
    // A mail program is installed on purpose, so that the missing preview and opener below are due
    // to the missing link and not to a missing handler.
    writeRecordingEntry(QStringLiteral("quillary-mail.desktop"), QStringLiteral("Mail"), QStringLiteral("%u"),
        {QStringLiteral("x-scheme-handler/mailto")});
    writeDefaults({{QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("quillary-mail.desktop")}});
    EmailActionType kind;
    EXPECT_FALSE(kind.hasResource());
    EXPECT_EQ(kind.jsonObject().value(QLatin1String("url")), QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(kind.previewURL());
    EXPECT_FALSE(kind.openingApplication());
    std::optional<QImage> fallback;
    // Without a link the callback runs before the call returns, so the image can be compared on
    // the next line without waiting.
    kind.loadFallbackImage(false, QSizeF(32, 32), [&](std::optional<QImage> image) { fallback = image; });
    EXPECT_EQ(fallback, ActionTypeImages::named(QStringLiteral("resource-icon-email")));
    const auto run = kind.runAsHidden(false, {});
    // The run fails with an error of its own instead of starting the mail program with no
    // argument.
    ASSERT_FALSE(run);
    EXPECT_TRUE(run.error().is(EmailActionTypeError::noMessage));
}

TEST(EmailActionType, ThePreviewIsTheMailProgramsIconAtTwiceTheSize)
{
    isolate();
    const QString mail = writeRecordingEntry(QStringLiteral("quillary-mail.desktop"), QStringLiteral("Mail"),
        QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/mailto")});
    writeDefaults({{QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("quillary-mail.desktop")}});
    // No Thunderbird entry is written in this test, and the preview of the IMAP link is expected
    // to be the desktop's mail program.
    const auto kind = emailKind(imapLink);
    EXPECT_EQ(kind->previewURL(), QUrl::fromLocalFile(mail));

    std::optional<QImage> fallback;
    bool called = false;
    kind->loadFallbackImage(false, QSizeF(32, 32), [&](std::optional<QImage> image) {
        called = true;
        fallback = image;
    });
    // With a link the image arrives later, so nothing may have been delivered yet when the call
    // returns.
    EXPECT_FALSE(called);
    // A fatal check: if the image does not arrive in time, the size checks below have nothing to
    // look at.
    ASSERT_TRUE(testing_support::waitUntil([&] { return called; }));
    ASSERT_TRUE(fallback);
    // The requested 32 by 32 is in device-independent units. At twice the size that is 64 by 64
    // pixels, and a device pixel ratio of 2 brings it back to 32 by 32.
    EXPECT_EQ(fallback->size(), QSize(64, 64));
    EXPECT_EQ(fallback->deviceIndependentSize(), QSizeF(32, 32));
}

TEST(EmailActionType, EachFamilyOfLinksReachesItsMailProgram)
{
    isolate();
    const QString mail = writeRecordingEntry(QStringLiteral("quillary-mail.desktop"), QStringLiteral("Mail"),
        QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/mailto")});
    // Declares no scheme and appears in no default, so it can be reached just by being set as the
    // kind's application.
    const QString chosen = writeRecordingEntry(
        QStringLiteral("quillary-chosen-mail.desktop"), QStringLiteral("Chosen mail"), QStringLiteral("%u"));
    // Also declares no scheme, so a match on scheme handlers would not find it; its desktop entry
    // name is what identifies it.
    const QString thunderbird = writeRecordingEntry(
        QStringLiteral("org.mozilla.Thunderbird.desktop"), QStringLiteral("Thunderbird"), QStringLiteral("%u"));
    writeRecordingEntry(QStringLiteral("quillary-web.desktop"), QStringLiteral("Web"), QStringLiteral("%u"),
        {QStringLiteral("x-scheme-handler/https")});
    writeDefaults({{QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("quillary-mail.desktop")},
        {QStringLiteral("x-scheme-handler/https"), QStringLiteral("quillary-web.desktop")}});

    struct Case
    {
        const char *name;
        QUrl link;
        std::optional<QString> chosenApplication;
        QString opener; // desktop entry
        const char *recorder;
    };
    // A chosen application counts for message links, but the Thunderbird case sets one as well and
    // still expects Thunderbird. The web link has neither and goes to the default handler of
    // https.
    const Case cases[] = {
        {"a message link goes to the desktop's mail program", messageLink, std::nullopt, mail, "quillary-mail"},
        {"or to the chosen one", messageLink, chosen, chosen, "quillary-chosen-mail"},
        {"a Thunderbird link goes to Thunderbird", imapLink, chosen, thunderbird, "org.mozilla.Thunderbird"},
        {"another link goes to its scheme's handler", QUrl(QStringLiteral("https://mail.example.org/#inbox/42")),
            std::nullopt, applicationsFolder() + QStringLiteral("/quillary-web.desktop"), "quillary-web"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto kind = emailKind(c.link);
        kind->setApplication(c.chosenApplication ? Application::fromPath(*c.chosenApplication) : std::nullopt);
        EXPECT_EQ(kind->openingApplication()->path(), c.opener);
        bool started = false;
        // The call succeeds before the program is known to have started, and the callback reports
        // the start, so that is waited for below.
        ASSERT_TRUE(kind->runAsHidden(false, [&] { started = true; }));
        // In these records the link stands at index 1. The value call gives an empty string for a
        // short record, so a missing argument fails the comparison instead of crashing.
        EXPECT_EQ(QUrl(waitForRecord(QString::fromLatin1(c.recorder)).value(1)), c.link);
        EXPECT_TRUE(testing_support::waitUntil([&] { return started; }));
        // Removes the record, so that a later case waiting on the same recorder could not read an
        // old one.
        QFile::remove(recordPath(QString::fromLatin1(c.recorder)));
    }
}

TEST(EmailActionType, AMessageHandlerOfTheDesktopTakesMessageLinksFirst)
{
    isolate();
    writeRecordingEntry(QStringLiteral("quillary-mail.desktop"), QStringLiteral("Mail"), QStringLiteral("%u"),
        {QStringLiteral("x-scheme-handler/mailto")});
    // Handles the message scheme itself and is not listed in the defaults written below. It must
    // still win over the default mail program, which handles just mailto.
    testing_support::DesktopEntryFixture messages(
        QStringLiteral("quillary-messages"), {QStringLiteral("x-scheme-handler/message")});
    writeDefaults({{QStringLiteral("x-scheme-handler/mailto"), QStringLiteral("quillary-mail.desktop")}});
    auto kind = emailKind(messageLink);
    EXPECT_EQ(kind->openingApplication()->path(), messages.desktopFilePath());
    ASSERT_TRUE(kind->runAsHidden(false, {}));
    // This fixture's argument list has the link at index 0, unlike the records read in the test
    // above.
    EXPECT_EQ(QUrl(messages.waitForArguments().value(0)), messageLink);
}

TEST(EmailActionType, AThunderbirdLinkThatCannotBeOpenedFails)
{
    isolate();
    // No desktop entry is written after isolate, so neither Thunderbird nor a default mail program
    // is set up for this mailbox link.
    auto kind = emailKind(QUrl(QStringLiteral("mailbox:///home/user/Mail/Inbox?number=7")));
    EXPECT_FALSE(kind->openingApplication());
    // With no opener the run has to return an error, so that the caller learns that nothing was
    // started.
    EXPECT_FALSE(kind->runAsHidden(false, {}));
}
