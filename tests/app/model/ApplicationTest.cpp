#include "app/model/Application.h"

#include "app/model/JsonDictionary.h"
#include "app/model/WorkerBuild.h"
#include "platform/KeyedArchiver.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

using namespace testing_support::desktop;
using testing_support::fixturePath;

namespace {

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override { isolate(); }

    // A bundle folder with the fixture's information list and, when asked, images in its
    // Resources folder.
    static QString makeBundle(const QString &name, const QString &infoFixture, const QStringList &images = {})
    {
        const QString bundle = root() + QLatin1Char('/') + name;
        QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
        QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
        QFile::copy(fixturePath(infoFixture), bundle + QStringLiteral("/Contents/Info.plist"));
        // The fixtures' programs: "clipper" and "counter".
        for (const QString &program : {QStringLiteral("clipper"), QStringLiteral("counter")})
            QFile(bundle + QStringLiteral("/Contents/Linux/") + program).open(QIODevice::WriteOnly);
        for (const QString &image : images) {
            QImage picture(16, 16, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            picture.save(bundle + QStringLiteral("/Contents/Resources/") + image);
        }
        return bundle;
    }

    static QString makeEntry()
    {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        const QString icon = root() + QStringLiteral("/editor-icon.png");
        picture.save(icon);
        return writeEntry({QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Text Editor"),
            writeRecorder(QStringLiteral("editor")) + QStringLiteral(" %F"), {QStringLiteral("text/plain")}, {}, icon,
            {}});
    }
};

} // namespace

TEST_F(ApplicationTest, ADesktopEntryIsAnApplication)
{
    const QString path = makeEntry();
    for (const auto &application : {Application::fromPath(path), Application::fromUrl(QUrl::fromLocalFile(path)),
             Application::fromDesktopId(QStringLiteral("org.example.Editor.desktop"))}) {
        ASSERT_TRUE(application);
        EXPECT_EQ(application->kind(), Application::Kind::DesktopEntry);
        EXPECT_EQ(application->path(), path);
        EXPECT_EQ(application->name(), QStringLiteral("Text Editor"));
        EXPECT_EQ(application->identifier(), QStringLiteral("org.example.Editor.desktop"));
        EXPECT_EQ(application->executable(), binFolder() + QStringLiteral("/editor"));
        EXPECT_FALSE(application->icon().isNull());
        EXPECT_EQ(application->typeIdentifier(), QStringLiteral("application/x-desktop"));
        // A desktop entry has no information list and is no plug-in.
        EXPECT_TRUE(application->infoPlist().isEmpty());
        EXPECT_FALSE(application->isQuillaryPlugin());
        EXPECT_EQ(application->commandName(), QStringLiteral("Text Editor"));
    }
}

TEST_F(ApplicationTest, AReferenceReadsTheEntryAgainOnceItsFileChangedAndALoadReadsItOnce)
{
    const QString path = makeEntry();
    ASSERT_EQ(Application::fromPath(path)->name(), QStringLiteral("Text Editor"));
    const QString icon = root() + QStringLiteral("/editor-icon.png");
    ASSERT_EQ(writeEntry({QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Notes"),
                  writeRecorder(QStringLiteral("editor")) + QStringLiteral(" %F"), {QStringLiteral("text/plain")}, {},
                  icon, {}}),
        path);
    EXPECT_EQ(Application::fromPath(path)->name(), QStringLiteral("Notes"));
    const QJsonObject stored {{QStringLiteral("path"), path}};
    // While many are read (a file's load), the program's files are looked at once between them.
    {
        const Application::ReadingMany reading;
        EXPECT_EQ(Application::fromJson(stored)->name(), QStringLiteral("Notes"));
        writeEntry({QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Writer"),
            writeRecorder(QStringLiteral("editor")) + QStringLiteral(" %F"), {QStringLiteral("text/plain")}, {}, icon,
            {}});
        EXPECT_EQ(Application::fromJson(stored)->name(), QStringLiteral("Notes"));
    }
    EXPECT_EQ(Application::fromJson(stored)->name(), QStringLiteral("Writer"));
    // Gone, it is named after its file, with the programs' icon.
    QFile::remove(path);
    const auto gone = Application::fromJson({{QStringLiteral("path"), path}});
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->name(), QStringLiteral("org.example.Editor"));
    EXPECT_FALSE(gone->icon().isNull());
}

// A load's worker cannot make a program's icon (the icon theme is the main thread's): a
// reference it meets before the main thread read the program leaves its item to the main
// thread; once that reading has looked at the program, the worker's references find it.
TEST_F(ApplicationTest, AWorkersReferenceToAProgramNotYetReadIsLeftToTheMainThread)
{
    const QString path = makeEntry();
    const QJsonObject stored {{QStringLiteral("path"), path}};
    const Application::ReadingMany reading;
    const quint64 load = Application::ReadingMany::current();
    struct Seen
    {
        bool neededMainThread = false;
        QString name;
        bool hasIcon = false;
    };
    const auto onWorker = [&] {
        Seen seen;
        std::thread worker([&] {
            const Application::ReadingMany joined(Application::ReadingMany::Joining::joining, load);
            const WorkerBuild build;
            const auto application = Application::fromJson(stored);
            seen = {build.neededMainThread(), application ? application->name() : QString(),
                application && !application->icon().isNull()};
        });
        worker.join();
        return seen;
    };
    EXPECT_TRUE(onWorker().neededMainThread);
    EXPECT_EQ(Application::fromJson(stored)->name(), QStringLiteral("Text Editor"));
    const Seen after = onWorker();
    EXPECT_FALSE(after.neededMainThread);
    EXPECT_EQ(after.name, QStringLiteral("Text Editor"));
    EXPECT_TRUE(after.hasIcon);
}

TEST_F(ApplicationTest, ABundleWithAnXmlInformationListIsAPlugin)
{
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"),
        {QStringLiteral("AppIcon.png"), QStringLiteral("Command.png")});
    const auto clipper = Application::fromPath(bundle);
    ASSERT_TRUE(clipper);
    EXPECT_EQ(clipper->kind(), Application::Kind::Bundle);
    EXPECT_EQ(clipper->name(), QStringLiteral("Clipper"));
    EXPECT_EQ(clipper->path(), bundle);
    EXPECT_EQ(clipper->identifier(), QStringLiteral("com.example.Clipper"));
    EXPECT_EQ(clipper->executable(), bundle + QStringLiteral("/Contents/Linux/clipper"));
    EXPECT_FALSE(clipper->icon().isNull());

    EXPECT_TRUE(clipper->isQuillaryPlugin());
    EXPECT_TRUE(clipper->isQuillaryCommand());
    EXPECT_TRUE(clipper->isQuillaryAction()) << "the older key IsAction";
    EXPECT_EQ(clipper->commandName(), QStringLiteral("Clip"));
    EXPECT_EQ(clipper->commandDescription(), QStringLiteral("Clips the text"));
    EXPECT_EQ(clipper->actionName(), QStringLiteral("Clipping"));
    EXPECT_EQ(clipper->options(), (QStringList {QStringLiteral("copy"), QStringLiteral("paste")}));
    EXPECT_TRUE(clipper->isOptionRequired()) << "the number 1 is true";
    EXPECT_TRUE(clipper->canEditQuillaryConfiguration());
    EXPECT_FALSE(clipper->canEditGlobalConfiguration());
    EXPECT_FALSE(clipper->commandIcon().isNull());
    EXPECT_NE(clipper->commandIcon().cacheKey(), clipper->icon().cacheKey()) << "the bundle's Command image";
    // Key by key ("website", "Website", "WebsiteURL"), the plug-in's dictionary before the top
    // level: the top-level "Website" comes before the plug-in's "WebsiteURL".
    EXPECT_EQ(clipper->websiteURL(), QUrl(QStringLiteral("https://example.com/top")));
    EXPECT_EQ(clipper->updateFeedURL(), QUrl(QStringLiteral("https://example.com/clipper/feed.xml")));
    EXPECT_EQ(clipper->bundleVersion(), QStringLiteral("12"));
    EXPECT_EQ(clipper->shortVersion(), QStringLiteral("1.2"));
}

TEST_F(ApplicationTest, ABundleWithABinaryInformationListFallsBackToItsDefaults)
{
    const QString bundle = makeBundle(QStringLiteral("Counter.app"), QStringLiteral("fixtures/Counter.Info.plist"));
    const auto counter = Application::fromPath(bundle);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->identifier(), QStringLiteral("com.example.Counter"));
    EXPECT_TRUE(counter->isQuillaryAction()) << "IsQuillaryAction false, IsAction 1";
    EXPECT_FALSE(counter->isQuillaryCommand());
    EXPECT_TRUE(counter->isQuillaryPlugin());
    EXPECT_EQ(counter->commandName(), QStringLiteral("Counter"));
    EXPECT_EQ(counter->actionName(), QStringLiteral("Counter"));
    EXPECT_EQ(counter->commandDescription(), QString());
    EXPECT_TRUE(counter->options().isEmpty()) << "an element that is no text";
    EXPECT_FALSE(counter->isOptionRequired()) << "the number 2 is no Boolean";
    EXPECT_TRUE(counter->canEditGlobalConfiguration()) << "the number 1.0 is true";
    EXPECT_EQ(counter->commandIcon().cacheKey(), counter->icon().cacheKey()) << "the named image is missing";
    EXPECT_EQ(counter->websiteURL(), QUrl(QStringLiteral("https://example.com/counter")));
    EXPECT_FALSE(counter->updateFeedURL()) << "no valid URL";
    EXPECT_FALSE(counter->bundleVersion()) << "a number, not text";
}

TEST_F(ApplicationTest, ABundleReadsItsInformationListAfresh)
{
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"));
    const auto clipper = Application::fromPath(bundle);
    ASSERT_TRUE(clipper);
    ASSERT_TRUE(clipper->isQuillaryCommand());
    // The plug-in is updated in place: the same reference sees the new list.
    QFile::remove(bundle + QStringLiteral("/Contents/Info.plist"));
    QFile::copy(
        fixturePath(QStringLiteral("fixtures/Counter.Info.plist")), bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_FALSE(clipper->isQuillaryCommand());
    EXPECT_EQ(clipper->identifier(), QStringLiteral("com.example.Counter"));
    // An unreadable list reads as empty.
    QFile broken(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<plist><dict><key>");
    broken.close();
    EXPECT_TRUE(clipper->infoPlist().isEmpty());
    EXPECT_FALSE(clipper->isQuillaryPlugin());
}

TEST_F(ApplicationTest, ABundleCannotPointOutsideItself)
{
    const QString bundle = root() + QStringLiteral("/Sneaky.app");
    QDir().mkpath(bundle + QStringLiteral("/Contents"));
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleExecutable</key><string>../../../bin/sh</string>"
               "<key>QuillaryPlugin</key><dict><key>CommandIcon</key><string>../../../outside.png</string></dict>"
               "</dict></plist>");
    info.close();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.save(root() + QStringLiteral("/outside.png"));

    // Its program is named outside it, so the folder is no bundle; a stored reference to it
    // still finds neither that program nor the icon outside.
    EXPECT_FALSE(Application::isBundle(bundle));
    EXPECT_FALSE(Application::fromPath(bundle));
    const auto sneaky = Application::fromJson(QJsonObject {{QStringLiteral("path"), bundle}});
    ASSERT_TRUE(sneaky);
    EXPECT_TRUE(sneaky->executable().isEmpty());
    EXPECT_EQ(sneaky->commandIcon().cacheKey(), sneaky->icon().cacheKey());
}

TEST_F(ApplicationTest, WhatIsNoApplicationGivesNone)
{
    const QString plainFolder = root() + QStringLiteral("/Folder");
    QDir().mkpath(plainFolder);
    const QString emptyBundle = root() + QStringLiteral("/Empty.app");
    QDir().mkpath(emptyBundle + QStringLiteral("/Contents"));
    const QString textFile = root() + QStringLiteral("/notes.txt");
    QFile(textFile).open(QIODevice::WriteOnly);
    const QString notAnEntry = root() + QStringLiteral("/broken.desktop");
    QFile broken(notAnEntry);
    broken.open(QIODevice::WriteOnly);
    broken.write("nothing here\n");
    broken.close();
    const QString fileNamedApp = root() + QStringLiteral("/File.app");
    QFile(fileNamedApp).open(QIODevice::WriteOnly);

    struct Case
    {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        {"empty text", QString()},
        {"missing path", root() + QStringLiteral("/Missing.app")},
        {"folder without the extension", plainFolder},
        {"bundle without an information list", emptyBundle},
        {"a file named like a bundle", fileNamedApp},
        {"a text file", textFile},
        {"a .desktop file that is no entry", notAnEntry},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(Application::fromPath(c.path)) << c.name;
    EXPECT_FALSE(Application::fromUrl(QUrl(QStringLiteral("https://example.com/Some.app"))));
    EXPECT_FALSE(Application::fromDesktopId(QStringLiteral("org.example.Missing.desktop")));
}

// A bundle is a folder in the bundle layout (its information list and the program that names)
// whose name ends in ".app"; the name alone, the list without its program, or the layout under
// another name, is none.
TEST_F(ApplicationTest, ABundleIsAnAppFolderInTheBundleLayout)
{
    const auto folder = [](const QString &name, bool withInfo, bool withProgram = true) {
        const QString path = root() + QLatin1Char('/') + name;
        QDir().mkpath(path + QStringLiteral("/Contents/Linux"));
        if (withInfo)
            QFile::copy(fixturePath(QStringLiteral("fixtures/Clipper.Info.plist")),
                path + QStringLiteral("/Contents/Info.plist"));
        if (withProgram)
            QFile(path + QStringLiteral("/Contents/Linux/clipper")).open(QIODevice::WriteOnly);
        return path;
    };
    const QString programIsAFolder = folder(QStringLiteral("Folder Program.app"), true, false);
    QDir().mkpath(programIsAFolder + QStringLiteral("/Contents/Linux/clipper"));
    const QString programBesideLinux = folder(QStringLiteral("Beside.app"), true, false);
    QFile(programBesideLinux + QStringLiteral("/Contents/clipper")).open(QIODevice::WriteOnly);
    const QString fileNamedApp = root() + QStringLiteral("/File.app");
    QFile(fileNamedApp).open(QIODevice::WriteOnly);
    const QString listIsAFolder = folder(QStringLiteral("Folder List.app"), false);
    QDir().mkpath(listIsAFolder + QStringLiteral("/Contents/Info.plist"));

    const struct
    {
        const char *name;
        QString path;
        bool isBundle;
    } cases[] = {
        {"the layout, named .app", folder(QStringLiteral("Clipper.app"), true), true},
        {"named .app without the information list", folder(QStringLiteral("Empty.app"), false), false},
        {"the list without its program", folder(QStringLiteral("No Program.app"), true, false), false},
        {"the program a folder", programIsAFolder, false},
        {"the program outside Contents/Linux", programBesideLinux, false},
        {"named .app, the list a folder", listIsAFolder, false},
        {"a file named .app", fileNamedApp, false},
        {"a missing .app", root() + QStringLiteral("/Missing.app"), false},
        {"the layout under another name", folder(QStringLiteral("Clipper"), true), false},
        {"the layout, named .APP", folder(QStringLiteral("Upper.APP"), true), false},
        {"empty text", QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Application::isBundle(c.path), c.isBundle) << c.name;
        EXPECT_EQ(Application::fromPath(c.path).has_value(), c.isBundle) << c.name;
    }
}

TEST_F(ApplicationTest, EqualityIsTheSamePath)
{
    const QString entry = makeEntry();
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"));
    const auto first = Application::fromPath(entry);
    const auto second = Application::fromDesktopId(QStringLiteral("org.example.Editor.desktop"));
    const auto other = Application::fromPath(bundle);
    ASSERT_TRUE(first && second && other);
    EXPECT_TRUE(first->isEqualTo(*second));
    EXPECT_FALSE(first->isEqualTo(*other));
}

TEST_F(ApplicationTest, EveryReferenceMadeIsOneOfItsOwnWhichValueCopiesShare)
{
    const QString entry = makeEntry();
    const auto made = Application::fromPath(entry).value();
    const Application valueCopy = made;
    std::optional<Application> held = made;
    EXPECT_TRUE(valueCopy.isSameReference(made));
    EXPECT_TRUE(Application::isSameReference(held, std::optional(valueCopy)));

    const Application fresh[] = {made.copy().value(), Application::fromPath(entry).value(),
        Application::fromJson(made.jsonObject()).value(), Application::fromArchive(made.archive()).value()};
    for (const Application &other : fresh) {
        EXPECT_TRUE(other.isEqualTo(made));
        EXPECT_FALSE(other.isSameReference(made));
    }
    EXPECT_TRUE(Application::isSameReference(std::nullopt, std::nullopt));
    EXPECT_FALSE(Application::isSameReference(held, std::nullopt));
}

TEST_F(ApplicationTest, AKindsApplicationIsHeldOutOfLineAsTheSameReference)
{
    // What tens of thousands of kinds each hold when they name no application: one pointer.
    EXPECT_EQ(sizeof(OptionalApplication), sizeof(void *));
    const OptionalApplication none;
    EXPECT_FALSE(none);
    EXPECT_FALSE(std::optional<Application>(none));

    const auto made = Application::fromPath(makeEntry()).value();
    OptionalApplication held = std::optional<Application>(made);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->isSameReference(made));
    EXPECT_TRUE(Application::isSameReference(held, std::optional<Application>(made)));
    // Copies of the holder are copies of the reference: the same identity, held apart.
    OptionalApplication copied = held;
    held = std::nullopt;
    EXPECT_FALSE(held);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->isSameReference(made));
    EXPECT_EQ(copied->path(), made.path());
}

TEST_F(ApplicationTest, StoredFormsHoldThePath)
{
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"));
    const auto clipper = Application::fromPath(bundle);
    ASSERT_TRUE(clipper);
    EXPECT_EQ(clipper->jsonObject(), (QJsonObject {{QStringLiteral("path"), bundle}}));

    const auto decoded = Application::fromArchive(clipper->archive());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqualTo(*clipper));
    EXPECT_EQ(decoded->name(), QStringLiteral("Clipper"));

    // Only an archive holding a path text reads.
    for (const QVariant &root : {QVariant(QVariantMap {}), QVariant(QVariantMap {{QStringLiteral("path"), 5}}),
             QVariant(QStringLiteral("/Applications/Mail.app"))})
        EXPECT_FALSE(Application::fromArchive(platform::KeyedArchiver::archivedData(root).value()));
    EXPECT_FALSE(Application::fromArchive(QByteArray("not an archive")));
}

TEST_F(ApplicationTest, TheJsonFormRoundTrips)
{
    const QString entry = makeEntry();
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"));
    for (const QString &path : {entry, bundle}) {
        const auto original = Application::fromPath(path);
        ASSERT_TRUE(original);
        const auto read = Application::fromJson(original->jsonObject());
        ASSERT_TRUE(read) << path.toStdString();
        EXPECT_TRUE(read->isEqualTo(*original));
        EXPECT_EQ(read->name(), original->name());
        EXPECT_EQ(read->kind(), original->kind());
        EXPECT_EQ(read->jsonObject(), original->jsonObject());
    }

    // A stored reference outlives its application: it is read without testing the path.
    const auto gone = Application::fromJson({{QStringLiteral("path"), QString(root() + QStringLiteral("/Gone.app"))}});
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->name(), QStringLiteral("Gone"));
    EXPECT_FALSE(gone->icon().isNull());
}

TEST_F(ApplicationTest, TheJsonFormNeedsAPathText)
{
    const QJsonObject cases[] = {
        {},
        {{QStringLiteral("path"), QJsonValue::Null}},
        {{QStringLiteral("path"), 5}},
        {{QStringLiteral("name"), QStringLiteral("/Applications/Mail.app")}},
    };
    for (const QJsonObject &dictionary : cases) {
        const auto read = Application::fromJson(dictionary);
        ASSERT_FALSE(read);
        EXPECT_EQ(dictionaryErrorKey(read.error()), QStringLiteral("path"));
    }
}

TEST_F(ApplicationTest, AReferenceIntoTheOldPluginsFolderMovesToTheNewOne)
{
    const QString identifier = QStringLiteral(QUILLARY_BUNDLE_IDENTIFIER);
    QString anyCharacterForDots = identifier;
    anyCharacterForDots.replace(QLatin1Char('.'), QLatin1Char('_'));
    struct Case
    {
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/home/u/.local/share/%1/Actions/Some.app").arg(identifier),
            QStringLiteral("/home/u/.local/share/%1/Plugins/Some.app").arg(identifier)},
        {QStringLiteral("/data/%1/Actions/Some.app").arg(anyCharacterForDots),
            QStringLiteral("/data/%1/Plugins/Some.app").arg(identifier)},
        {QStringLiteral("/home/u/Actions/Some.app"), QStringLiteral("/home/u/Actions/Some.app")},
        {QStringLiteral("/home/u/.local/share/%1/Plugins/Some.app").arg(identifier),
            QStringLiteral("/home/u/.local/share/%1/Plugins/Some.app").arg(identifier)},
    };
    for (const Case &c : cases) {
        const auto read = Application::fromJson({{QStringLiteral("path"), c.stored}});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->path(), c.expected);
        EXPECT_EQ(read->name(), QStringLiteral("Some"));
    }
}

TEST_F(ApplicationTest, ACopyIsFreshAndEmptyOnceTheApplicationIsGone)
{
    const QString bundle = makeBundle(QStringLiteral("Clipper.app"), QStringLiteral("fixtures/Clipper.Info.plist"));
    const auto clipper = Application::fromPath(bundle);
    ASSERT_TRUE(clipper);
    const auto copy = clipper->copy();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqualTo(*clipper));

    ASSERT_TRUE(QDir(bundle).removeRecursively());
    EXPECT_FALSE(clipper->copy());
    // A decoded reference does not test that the application is still there.
    const auto decoded = Application::fromArchive(clipper->archive());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name(), QStringLiteral("Clipper"));
    EXPECT_TRUE(decoded->infoPlist().isEmpty());
}
