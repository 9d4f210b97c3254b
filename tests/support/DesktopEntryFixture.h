#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace testing_support {

// A desktop entry in the test's private $XDG_DATA_HOME/applications whose program writes its
// arguments, one per line, to a file, registered as the default handler of the given MIME
// types (for example "x-scheme-handler/quillarytest") in $XDG_CONFIG_HOME/mimeapps.list.
// Make it before the first desktop look-up of the test process.
class DesktopEntryFixture
{
public:
    DesktopEntryFixture(const QString &name, const QStringList &defaultForMimeTypes);

    QString desktopFileId() const { return m_name + QStringLiteral(".desktop"); }
    QString desktopFilePath() const;
    QString argumentsFile() const { return m_argumentsFile; }

    // Waits until the program has run; answers its arguments (empty after the time-out).
    QStringList waitForArguments(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    bool hasRun() const;

private:
    QString m_name;
    QString m_argumentsFile;
};

} // namespace testing_support
