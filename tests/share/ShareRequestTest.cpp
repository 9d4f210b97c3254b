#include "share/ShareRequest.h"

#include "app/core/SharedAddressRules.h"
#include "app/core/URLCommand.h"
#include "app/resources/kinds/MultiActionTypeBuilder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(ShareRequest, EachArgumentBecomesATargetOrIsRefusedWithoutRepeatingIt)
{
    const QString root = testing_support::temporaryRoot();
    const QString file = root + u"/my notes.txt"_s;
    QFile(file).open(QIODevice::WriteOnly);
    const QString fifo = root + u"/pipe"_s;
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        QString argument;
        QString url; // empty: refused
        QString name;
        QString type;
        QString why;
    } cases[] = {
        {u"https://example.org/a%2Fb?q=1#top"_s, u"https://example.org/a%2Fb?q=1#top"_s, u"example.org"_s,
            u"website"_s, {}},
        {u"mailto:someone@example.org"_s, u"mailto:someone@example.org"_s, u"someone@example.org"_s, u"url"_s, {}},
        {u"myapp://open?id=42"_s, u"myapp://open?id=42"_s, u"myapp://open?id=42"_s, u"url"_s, {}},
        // A path, spaces and all, as a file manager hands it over.
        {file, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded), u"my notes.txt"_s, u"file"_s, {}},
        {QUrl::fromLocalFile(root).toString(), QUrl::fromLocalFile(root).toString(QUrl::FullyEncoded),
            QDir(root).dirName(), u"folder"_s, {}},
        {u"https://exa mple.org/"_s, {}, {}, {}, u"is not a valid address"_s},
        {u"   "_s, {}, {}, {}, u"is empty"_s},
        {u"https://example.org/%00"_s, {}, {}, {}, u"holds a control character"_s},
        {u"https://example.org/\nx"_s, {}, {}, {}, u"holds a control character"_s},
        {u"https://example.org/"_s + QString(share::maxArgumentLength, u'a'), {}, {}, {}, u"is longer than 32768 characters"_s},
        {QUrl::fromLocalFile(fifo).toString(), {}, {}, {}, u"is neither a regular file nor a folder"_s},
        {root + u"/missing"_s, {}, {}, {}, u"is no file or folder that exists"_s},
        {u"file://elsewhere/etc/hosts"_s, {}, {}, {}, u"is a file on another computer"_s},
        {u"https:///path"_s, {}, {}, {}, u"is not a valid address"_s},
        // Addresses that run what they carry are no resource, whatever their case.
        {u"javascript:alert(1)"_s, {}, {}, {}, u"is not a valid address"_s},
        {u"JavaScript:alert(1)"_s, {}, {}, {}, u"is not a valid address"_s},
        {u"data:text/html,<script>alert(1)</script>"_s, {}, {}, {}, u"is not a valid address"_s},
        {u"vbscript:msgbox"_s, {}, {}, {}, u"is not a valid address"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument.left(80).toStdString());
        const auto target = share::target(c.argument);
        if (c.url.isEmpty()) {
            ASSERT_FALSE(target);
            EXPECT_EQ(target.error(), c.why);
            continue;
        }
        ASSERT_TRUE(target) << target.error().toStdString();
        EXPECT_EQ(target->url.toString(QUrl::FullyEncoded), c.url);
        EXPECT_EQ(target->name, c.name);
        EXPECT_EQ(target->payloadType, c.type);
    }
}

TEST(ShareRequest, OneBadItemRefusesTheWholeShare)
{
    const auto failure = [](const QStringList &arguments) {
        const auto found = share::targets(arguments);
        return found ? QString() : found.error();
    };
    EXPECT_EQ(failure({}), u"Nothing to share."_s);
    EXPECT_EQ(failure({u"https://example.org/"_s, u"https://example.org/%00"_s}), u"Item 2 holds a control character."_s);
    EXPECT_EQ(failure(QStringList(share::maxTargets + 1, u"https://example.org/"_s)),
        u"At most 100 items can be shared at once."_s);
}

TEST(ShareRequest, QuillaryReadsBackExactlyTheSharedTargetDecodedOnce)
{
    // Escapes of the shared address itself (%2F, %25) survive: the request is decoded once.
    const QString shared = u"https://example.org/add-resource/a%2Fb%25c?x=%26y&z=é"_s;
    const auto target = share::target(shared);
    ASSERT_TRUE(target);
    const QString request = share::requestURL({*target});
    EXPECT_TRUE(request.startsWith(u"quillary://add-resource/https%3A%2F%2F"_s)) << request.toStdString();
    const std::optional<QUrl> received
        = AddResourceURLCommand::sharedURL(URLCommandController::commandText(request));
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, target->url);
    EXPECT_EQ(received->toString(QUrl::FullyEncoded), target->url.toString(QUrl::FullyEncoded));

    // Several targets travel as the add-resources list.
    const auto two = share::targets({shared, u"mailto:a@example.org"_s});
    ASSERT_TRUE(two);
    const QString list = share::requestURL(*two);
    const QString text = URLCommandController::commandText(list);
    ASSERT_TRUE(text.startsWith(u"add-resources/"_s));
    const auto payload = AddResourcesURLCommand::splitPayload(text.mid(14));
    ASSERT_TRUE(payload);
    const QJsonArray items = QJsonDocument::fromJson(payload->json.toUtf8()).array();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toObject().value(u"url"_s).toString(), target->url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(items.at(1).toObject().value(u"type"_s).toString(), u"url"_s);
}

// What the share target sends, the program takes: each share is run through the program's own
// refusing steps (the URL's length, the list's decoding, the kinds), and what the program would
// refuse the share target refuses first, with a message.
TEST(ShareRequest, WhatTheShareTargetSendsTheProgramTakes)
{
    const QString root = testing_support::temporaryRoot();
    const QString file = root + u"/notes.txt"_s;
    QFile(file).open(QIODevice::WriteOnly);
    const QString longPath = u"https://example.org/"_s + QString(30 * 1024, u'a');
    const struct
    {
        const char *name;
        QStringList arguments;
        bool sent;
    } cases[] = {
        {"one link", {u"https://example.org/a"_s}, true},
        {"one mail address", {u"mailto:ann@example.org"_s}, true},
        {"a mail address among several", {u"https://example.org/"_s, u"mailto:ann@example.org"_s, file, root}, true},
        {"a custom address among several", {u"myapp://open?id=1"_s, u"mailto:bob@example.org?subject=Hi"_s}, true},
        {"fifteen long links", QStringList(15, longPath), true},
        {"twenty long links", QStringList(20, longPath), false},
        {"a script address alone", {u"javascript:alert(1)"_s}, false},
        {"a script address among several", {u"https://example.org/"_s, u"javascript:alert(1)"_s}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto targets = share::targets(c.arguments);
        ASSERT_EQ(bool(targets), c.sent) << (targets ? std::string() : targets.error().toStdString());
        if (!targets) {
            EXPECT_FALSE(targets.error().isEmpty());
            continue;
        }
        const QString request = share::requestURL(*targets);
        EXPECT_LE(request.size(), URLCommandController::maxURLLength);
        const QString text = URLCommandController::commandText(request);
        if (targets->size() == 1) {
            const std::optional<QUrl> received = AddResourceURLCommand::sharedURL(text);
            ASSERT_TRUE(received);
            EXPECT_TRUE(SharedAddressRules::isSafeScheme(received->scheme()));
            EXPECT_FALSE(MultiActionTypeBuilder::buildActions(*received).isEmpty());
            continue;
        }
        ASSERT_TRUE(text.startsWith(u"add-resources/"_s));
        const auto payload = AddResourcesURLCommand::splitPayload(text.mid(14));
        ASSERT_TRUE(payload);
        const auto actions = AddResourcesURLCommand::buildActions(payload->json);
        ASSERT_TRUE(actions) << actions.error().messageText.toStdString() << ": "
                             << actions.error().informativeText.toStdString();
        EXPECT_EQ(actions->size(), targets->size());
    }
}

// The program refuses such addresses from any sender, with the refusal of any address no
// kind takes.
TEST(ShareRequest, TheProgramRefusesScriptAddressesInAList)
{
    const QString json = u"[{\"url\":\"https://example.org/\",\"name\":\"A\",\"type\":\"website\"},"
                         u"{\"url\":\"javascript:alert(1)\",\"name\":\"B\",\"type\":\"url\"}]"_s;
    const auto actions = AddResourcesURLCommand::buildActions(json);
    ASSERT_FALSE(actions);
    EXPECT_EQ(actions.error().informativeText, u"Incorrect url: \"javascript:alert(1)\" for type: \"url\""_s);
    EXPECT_FALSE(SharedAddressRules::isSafeScheme(u"JAVASCRIPT"_s));
    EXPECT_TRUE(SharedAddressRules::isSafeScheme(u"mailto"_s));
}

} // namespace
