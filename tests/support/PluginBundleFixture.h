#pragma once

#include "tests/support/DesktopEntryFixture.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace testing_support {

// Writes the bundle "<folder>/<name>.app" with an Info.plist naming `program` as its
// executable and holding `pluginEntries` (raw XML keys and values) as its QuillaryPlugin
// dictionary. With `recording`, the program is a recorder (desktop::writeRecorder) that writes
// its working directory and arguments to desktop::recordPath(program); without, an empty file
// that cannot be started. Answers the bundle's path.
inline QString writePluginBundle(const QString &folder, const QString &name, const QString &program,
    const QString &pluginEntries, bool recording = true)
{
    const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(info.fileName()));
    info.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleExecutable</key><string>%1</string>"
                              "<key>CFBundleIdentifier</key><string>org.example.%2</string>"
                              "<key>QuillaryPlugin</key><dict>%3</dict></dict></plist>\n")
                   .arg(program, name, pluginEntries)
                   .toUtf8());
    info.close();
    const QString target = bundle + QStringLiteral("/Contents/Linux/") + program;
    QFile::remove(target);
    if (recording) {
        if (!QFile::rename(desktop::writeRecorder(program), target))
            qFatal("cannot place the program of %s", qPrintable(bundle));
    } else if (!QFile(target).open(QIODevice::WriteOnly)) {
        // A program file that cannot run: the bundle is one, but starting it fails.
        qFatal("cannot place the program of %s", qPrintable(bundle));
    }
    return bundle;
}

} // namespace testing_support
