#include "platform/DesktopApplication.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Climbs four levels from the test data folder and adds the relative path. cleanPath() resolves
// the dots in the text alone: /s/a/b/c/d/../../../../data becomes /s/data.
QString sourcePath(const QString &relative)
{
    return QDir::cleanPath(QStringLiteral(QUILLARY_TEST_DATA_DIR "/../../../../") + relative);
}

// Gives the exit status, or -1 when the program did not start, crashed or ran past 30 seconds, so
// a missing tool fails a comparison with 0. In the cases of no start and timeout the output keeps
// whatever it held before.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    // Tools may complain on either stream; merged, both reach the output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(DesktopEntry, TheShippedEntryIsValid)
{
    QString output;
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"),
                  {sourcePath(QStringLiteral("data/com.kivora.Quillary.desktop"))}, &output),
        0)
        << output.toStdString();
}

TEST(DesktopEntry, TheSoftwareCentreMetadataIsValid)
{
    QString output;
    // Without the network the result depends on the file alone, not on whether its links can be
    // reached.
    EXPECT_EQ(run(QStringLiteral("appstreamcli"),
                  {QStringLiteral("validate"), QStringLiteral("--no-net"),
                      sourcePath(QStringLiteral("data/com.kivora.Quillary.metainfo.xml"))},
                  &output),
        0)
        << output.toStdString();
}

TEST(DesktopEntry, TheBuildDrawsTheIconAtTheThemesSizes)
{
    const QString theme = QStringLiteral(QUILLARY_BINARY_DIR "/share/icons/hicolor");
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // The second arg() fills both %2 markers, so size 16 gives 16x16/apps under the theme.
        const QImage image(QStringLiteral("%1/%2x%2/apps/com.kivora.Quillary.png").arg(theme).arg(size));
        // A missing or unreadable file gives a null image, which has no pixels for the checks
        // below.
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(image.hasAlphaChannel());
        // The plate covers the middle; the corners stay clear.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    }
    EXPECT_TRUE(QFile::exists(theme + QStringLiteral("/scalable/apps/com.kivora.Quillary.svg")));
    EXPECT_TRUE(QFile::exists(theme + QStringLiteral("/symbolic/apps/com.kivora.Quillary-symbolic.svg")));
}

TEST(DesktopEntry, InstallingRegistersTheProgramForTheSchemeWithItsPathAsOneArgument)
{
    // The script writes to the user's data folder, so the isolation comes before it runs and
    // before any path is looked up.
    testing_support::desktop::isolate();
    // A stand-in program in a folder whose name needs quoting in an Exec line; it writes
    // its arguments, one a line, next to itself.
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/my $apps \"here\"");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/quillary");
    {
        // The inner block closes the file, so that the script is fully written before anything
        // runs it.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n");
    }
    // A newly created file is not executable, and the launch below needs it to be.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QString output;
    ASSERT_EQ(run(sourcePath(QStringLiteral("scripts/install-desktop-entry")), {program}, &output), 0)
        << output.toStdString();
    const QString installed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/applications/com.kivora.Quillary.desktop");
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {installed}, &output), 0) << output.toStdString();
    // Asks the desktop's own lookup, so the entry must be registered as the default for the scheme
    // and not just be present.
    EXPECT_EQ(
        run(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/quillary")}, &output),
        0);
    EXPECT_EQ(output.trimmed(), QStringLiteral("com.kivora.Quillary.desktop"));
    const QString icons = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/icons/hicolor/");
    EXPECT_TRUE(QFile::exists(icons + QStringLiteral("scalable/apps/com.kivora.Quillary.svg")));
    EXPECT_TRUE(QFile::exists(icons + QStringLiteral("symbolic/apps/com.kivora.Quillary-symbolic.svg")));

    // The desktop now opens the scheme with the program, the URL as one argument.
    const auto handler = platform::DesktopApplication::defaultForUriScheme(QStringLiteral("quillary"));
    // Nothing may be called on the handler when none was found.
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->id(), QStringLiteral("com.kivora.Quillary.desktop"));
    // A shell would end the command at the semicolon, and a decoded %20 would become a space, so
    // this URL shows both splitting and decoding.
    ASSERT_TRUE(handler->launch({QUrl(QStringLiteral("quillary://start/a%20b;c"))}));
    const QString arguments = folder + QStringLiteral("/arguments");
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(arguments); }));
    QFile written(arguments);
    // The shell creates the file for its redirection before the loop prints into it, so its
    // existence alone is too early to read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return written.size() > 0; }));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Each argument gets a line of its own: a split URL would show as more than one line.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("quillary://start/a%20b;c\n"));
}

TEST(DesktopEntry, TheShareTargetsEntryIsValid)
{
    QString output;
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"),
                  {sourcePath(QStringLiteral("data/com.kivora.Quillary.Share.desktop"))}, &output),
        0)
        << output.toStdString();
}

TEST(DesktopEntry, InstallingRegistersTheSearchProvidersTheBusServiceAndTheShareTarget)
{
    testing_support::desktop::isolate();
    // The apostrophe is an ordinary character inside the double quotes of a desktop entry, but
    // ends the single quotes used in the bus service file, so one name tests both ways of quoting.
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/it's here");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &name : {QStringLiteral("quillary"), QStringLiteral("quillary-share")}) {
        QFile program(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        QFile::setPermissions(program.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString output;
    // Only the path of quillary is given; the entry for quillary-share checked below must point to
    // the program beside it.
    ASSERT_EQ(run(sourcePath(QStringLiteral("scripts/install-desktop-entry")), {folder + QStringLiteral("/quillary")},
                  &output),
        0)
        << output.toStdString();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A file that cannot be read gives an empty string, so a missing one fails its comparison.
    const auto read = [&](const QString &relative) {
        QFile file(data + QLatin1Char('/') + relative);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The bus splits Exec as a shell would, without one: the path stays one argument.
    EXPECT_EQ(read(QStringLiteral("dbus-1/services/com.kivora.Quillary.service")),
        QStringLiteral("[D-BUS Service]\nName=com.kivora.Quillary\nExec='%1/it'\\''s here/quillary' --dbus-activated\n")
            .arg(testing_support::temporaryRoot()));
    EXPECT_TRUE(read(QStringLiteral("gnome-shell/search-providers/com.kivora.Quillary.search-provider.ini"))
                    .contains(QStringLiteral("ObjectPath=/com/kivora/Quillary/SearchProvider\n")));
    EXPECT_TRUE(read(QStringLiteral("krunner/dbusplugins/com.kivora.Quillary.desktop"))
                    .contains(QStringLiteral("X-Plasma-DBusRunner-Path=/runner\n")));
    const QString share = data + QStringLiteral("/applications/com.kivora.Quillary.Share.desktop");
    EXPECT_EQ(run(QStringLiteral("desktop-file-validate"), {share}, &output), 0) << output.toStdString();
    // The %U stands outside the quotes, where the desktop replaces it with the shared items, each
    // as its own argument.
    EXPECT_TRUE(read(QStringLiteral("applications/com.kivora.Quillary.Share.desktop"))
                    .contains(QStringLiteral("Exec=\"%1/it's here/quillary-share\" %U\n").arg(testing_support::temporaryRoot())))
        << read(QStringLiteral("applications/com.kivora.Quillary.Share.desktop")).toStdString();
}

} // namespace
