/*
 * Checks how pasted or dropped data becomes a list of resources, or an error. Small helpers build
 * QMimeData in the forms other programs offer, the fixture sets up desktop entries and default
 * applications, and outcome() runs the builder and flattens its result to strings for the table
 * tests. Further tests cover the launch setting and identifiers of new resources, the program's
 * own dragged resource, which takes precedence over files in the same data, and the drop
 * converters applied to the built list. The kinds must already be registered when these tests run.
 */
#include "app/model/ActionTypeStore.h"
#include "app/resources/kinds/CustomURLActionType.h"
#include "app/resources/kinds/FileActionType.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "app/resources/kinds/MimeData.h"
#include "app/resources/mimedata/DraggedResource.h"
#include "app/resources/mimedata/MimeDataActionBuilder.h"
#include "platform/UserDefaults.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace testing_support::desktop;

namespace {

// Parent directories are made first, because opening a QFile for writing does not create them. The
// file is closed on return, so callers can use the path at once.
QString makeFile(const QString &path, const QByteArray &content = "content\n")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// Each address is percent-encoded and ended by CRLF, the line form of text/uri-list. Order and
// duplicates are kept, which the tests on order and on the doubled file rely on.
std::shared_ptr<QMimeData> uriList(const QList<QUrl> &urls)
{
    auto data = std::make_shared<QMimeData>();
    QByteArray list;
    for (const QUrl &url : urls)
        list += url.toEncoded() + "\r\n";
    data->setData(u"text/uri-list"_s, list);
    return data;
}

std::shared_ptr<QMimeData> mozUrl(const QString &link)
{
    auto data = std::make_shared<QMimeData>();
    data->setData(u"text/x-moz-url"_s, link.toUtf8());
    return data;
}

// The same text is stored under the type with a charset and, through setText, under plain text, so
// a reader of either finds it.
std::shared_ptr<QMimeData> text(const QString &value)
{
    auto data = std::make_shared<QMimeData>();
    data->setData(u"text/plain;charset=utf-8"_s, value.toUtf8());
    data->setText(value);
    return data;
}

// The identifier, name, launch setting and URL here are compared literally after the round trip in
// the test of the program's own resource.
ActionPointer sampleResource()
{
    auto kind = CustomURLActionType::actionTypeClass()->fromURL(QUrl(u"myapp://open?id=7"_s));
    auto action = std::make_shared<Action>(
        u"A-1"_s, u"My app"_s, Action::Launch::onStart, false, true, std::move(kind), 3, std::nullopt);
    return action;
}

class MimeDataActionBuilderTest : public ::testing::Test
{
protected:
    // The file kind takes a file that the desktop has a default application for, so the PDF and
    // mail rows depend on both steps: the entries that declare the types and the defaults that
    // point to them.
    void SetUp() override
    {
        isolate();
        writeRecordingEntry(u"quillary-viewer.desktop"_s, u"Viewer"_s, u"%U"_s, {u"application/pdf"_s});
        writeRecordingEntry(u"quillary-mail.desktop"_s, u"Mail"_s, u"%U"_s, {u"message/rfc822"_s});
        writeDefaults({{u"application/pdf"_s, u"quillary-viewer.desktop"_s},
            {u"message/rfc822"_s, u"quillary-mail.desktop"_s}});
    }

    QString at(const QString &relative) const { return root.path() + QLatin1Char('/') + relative; }

    // "<kind> <name>" of each built resource, or the error.
    static QStringList outcome(const QMimeData &data)
    {
        const MimeDataActions actions = MimeDataActionBuilderController(data).buildActions();
        // Any error other than dragAndDrop is reported as wrongUrl, so an error value added later
        // would appear under that name until it gets a branch here.
        if (!actions)
            return {actions.error() == MimeDataActionBuilderError::dragAndDrop ? u"error dragAndDrop"_s
                                                                                 : u"error wrongUrl"_s};
        QStringList list;
        for (const ActionPointer &action : *actions)
            list.append(action->type()->identifier() + QLatin1Char(' ') + action->name());
        return list;
    }

    QTemporaryDir root;
};

} // namespace

TEST_F(MimeDataActionBuilderTest, EachFormFromOutsideBecomesTheRightKinds)
{
    const QString pdf = makeFile(at(u"Quarterly Report.pdf"_s));
    const QString notes = makeFile(at(u"Notes.pdf"_s));
    QDir().mkpath(at(u"Projects"_s));
    const QString projects = at(u"Projects"_s);
    const QString mail = makeFile(at(u"Invoice.eml"_s), "From: a@example.org\r\nSubject: Invoice\r\n\r\nHi\r\n");
    // The pointer is taken by value but shares its QMimeData, so the title lands on the object
    // that is returned. This allows a title to be set inside the table's initialiser.
    const auto titled = [](std::shared_ptr<QMimeData> data, const QString &title) {
        MimeData::setProposedTitle(*data, title);
        return data;
    };
    // Expected names show where a title comes from: a file gives its name without the suffix, a
    // bare web address its host, and a custom URL its scheme with a capital, so myapp becomes
    // "Myapp". A title inside the data wins over the host, and a proposed title is used even when
    // empty, which leaves only the kind and a space.
    const struct
    {
        const char *name;
        std::shared_ptr<QMimeData> data;
        QStringList expected;
    } cases[] = {
        {"one file from the file manager", uriList({QUrl::fromLocalFile(pdf)}), {u"file Quarterly Report"_s}},
        // Exactly one URL: the singular builder takes the first kind in the registry's order.
        {"one folder", uriList({QUrl::fromLocalFile(projects)}), {u"folder Projects"_s}},
        {"two files and a folder, in the data's order",
            uriList({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(projects), QUrl::fromLocalFile(pdf)}),
            {u"file Notes"_s, u"folder Projects"_s, u"file Quarterly Report"_s}},
        {"a URL no dropped-file kind takes is skipped",
            uriList({QUrl::fromLocalFile(pdf), QUrl(u"https://example.org/"_s), QUrl::fromLocalFile(projects)}),
            {u"file Quarterly Report"_s, u"folder Projects"_s}},
        {"two web links: the singular builder takes the first", uriList({QUrl(u"https://example.org/a"_s),
                                                                    QUrl(u"https://example.org/b"_s)}),
            {u"website_address example.org"_s}},
        {"a link from a browser", mozUrl(u"https://example.org/page\nThe page"_s), {u"website_address The page"_s}},
        {"a web address as text", text(u"https://example.org/x"_s), {u"website_address example.org"_s}},
        {"a custom URL as text", text(u"myapp://open?id=42"_s), {u"custom_url Myapp"_s}},
        {"a proposed title, even empty", titled(text(u"myapp://open"_s), QString()), {u"custom_url "_s}},
        // A message dragged out of a desktop mail program: its message URL with its subject.
        {"a mail message link", mozUrl(u"imap://me@mail.example.org:993/fetch%3EUID%3E/INBOX%3E42\nInvoice"_s),
            {u"email Invoice"_s}},
        {"a message: link in capitals keeps its case", uriList({QUrl(u"MESSAGE:%3C42@example.org%3E"_s)}),
            {u"email Untitled"_s}},
        {"a message saved as a file", uriList({QUrl::fromLocalFile(mail)}), {u"file Invoice"_s}},
        {"plain words fit nothing", text(u"plain words"_s), {u"error wrongUrl"_s}},
        {"nothing at all", std::make_shared<QMimeData>(), {u"error wrongUrl"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(*c.data), c.expected);
    }
}

TEST_F(MimeDataActionBuilderTest, NewResourcesFollowTheAutomaticSettingAndHaveFreshIdentifiers)
{
    // Unset is the declared default, on, whether or not the defaults were registered.
    for (const std::optional<bool> setting : {std::optional(false), std::optional(true), std::optional<bool>()}) {
        const bool automatic = setting.value_or(true);
        SCOPED_TRACE(setting ? (automatic ? "on" : "off") : "unset");
        // An invalid QVariant stands for the unset case, so a value stored by the previous round
        // does not leak into it.
        platform::UserDefaults::standard().setValue(
            MultiActionTypeBuilder::automaticByDefaultKey(), setting ? QVariant(*setting) : QVariant());
        const auto data = text(u"myapp://open"_s);
        const MimeDataActions first = MimeDataActionBuilderController(*data).buildActions();
        // The same data is built a second time only to compare identifiers: two drops of one link
        // must give two distinct resources.
        const MimeDataActions second = MimeDataActionBuilderController(*data).buildActions();
        // This has to be fatal, because the lines below dereference both results.
        ASSERT_TRUE(first && second);
        ASSERT_EQ(first->size(), 1);
        const ActionPointer &action = first->first();
        EXPECT_EQ(action->launch(), automatic ? Action::Launch::onStart : Action::Launch::manually);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isHidden());
        EXPECT_EQ(action->numberOfRuns(), 0);
        EXPECT_NE(action->id(), second->first()->id());
    }
}

TEST_F(MimeDataActionBuilderTest, TheProgramsOwnResourceComesBackWholeAndWinsOverFiles)
{
    const QString pdf = makeFile(at(u"Quarterly Report.pdf"_s));
    const ActionPointer dragged = sampleResource();
    // The two file URLs would build two resources by themselves, so the single result expected
    // below can only come from the dragged resource written next to them.
    auto data = uriList({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(pdf)});
    DraggedResource::write(*data, *dragged);

    const MimeDataActions actions = MimeDataActionBuilderController(*data).buildActions();
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 1);
    const ActionPointer &back = actions->first();
    // A different object with the same values shows that the resource was rebuilt from the data
    // and not handed over by pointer.
    EXPECT_NE(back.get(), dragged.get());
    EXPECT_EQ(back->id(), u"A-1"_s);
    EXPECT_EQ(back->name(), u"My app"_s);
    EXPECT_EQ(back->launch(), Action::Launch::onStart);
    EXPECT_EQ(back->type()->identifier(), u"custom_url"_s);
    // The cast is to a reference, so a wrong kind throws std::bad_cast and fails the test instead
    // of reading through a null pointer.
    EXPECT_EQ(dynamic_cast<const CustomURLActionType &>(*back->type()).url(), QUrl(u"myapp://open?id=7"_s));
    EXPECT_EQ(DraggedResource::identifier(*data), u"A-1"_s);
}

TEST_F(MimeDataActionBuilderTest, ForeignOrDamagedResourceDataIsRefusedEvenBesideFittingFiles)
{
    const QString pdf = makeFile(at(u"Quarterly Report.pdf"_s));
    // A genuine payload is the starting point, so each altered copy is wrong in a single respect
    // and its refusal can be traced to that change.
    QMimeData genuine;
    DraggedResource::write(genuine, *sampleResource());
    QJsonObject payload = QJsonDocument::fromJson(genuine.data(DraggedResource::actionForWorkspaceType())).object();

    QJsonObject otherProcess = payload;
    // One more than the running process's own identifier is certain to differ from it, whatever
    // the system assigned.
    otherProcess.insert(u"process"_s, QCoreApplication::applicationPid() + 1);
    QJsonObject noKind = payload;
    QJsonObject action = noKind.value(u"action"_s).toObject();
    action.remove(u"type"_s);
    // QJsonObject has value semantics: the object taken out above is a copy, and removing its type
    // has no effect on the payload until it is inserted again.
    noKind.insert(u"action"_s, action);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"another process's resource", QJsonDocument(otherProcess).toJson()},
        {"not JSON", QByteArrayLiteral("\x04\x0bstreamtyped")},
        {"a resource its readers refuse", QJsonDocument(noKind).toJson()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The PDF alone would build a file resource, as the table test shows. The error therefore
        // proves that refused resource data stops the build and does not fall back to the files.
        auto data = uriList({QUrl::fromLocalFile(pdf)});
        data->setData(DraggedResource::actionForWorkspaceType(), c.bytes);
        EXPECT_EQ(outcome(*data), QStringList({u"error dragAndDrop"_s}));
    }
}

TEST_F(MimeDataActionBuilderTest, EveryBuiltListPassesThroughTheDropConverters)
{
    const QString link = at(u"Docs.webloc"_s);
    makeFile(link,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>URL</key>"
        "<string>https://example.org/docs</string></dict></plist>\n");
    // The file kind takes a file that the desktop has a default application for.
    const QString type = QMimeDatabase().mimeTypeForFile(link).name();
    writeRecordingEntry(u"quillary-links.desktop"_s, u"Links"_s, u"%U"_s, {type});
    writeDefaults({{type, u"quillary-links.desktop"_s}});
    const auto data = uriList({QUrl::fromLocalFile(link)});
    const MimeDataActions actions = MimeDataActionBuilderController(*data).buildActions();
    ASSERT_TRUE(actions);
    ASSERT_EQ(actions->size(), 1);
    EXPECT_EQ(actions->first()->type()->identifier(), u"website_address"_s);
    EXPECT_EQ(actions->first()->previewItemURL(), QUrl(u"https://example.org/docs"_s));
    // The name still comes from Docs.webloc, not from the host example.org: conversion replaces
    // the kind and leaves the title that the file gave.
    EXPECT_EQ(actions->first()->name(), u"Docs"_s);
}
