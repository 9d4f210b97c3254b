#pragma once

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// One edition of version 1 of the program: its name in the importer's list, where its
// workspaces file lies and its application identifier.
struct AppDistribution
{
    QString name;
    QString path;
    QString bundle;
};

// One version-1 workspaces file that was found.
struct JsonDetectionInfo
{
    QString name;
    QDateTime modificationDate;
    QString path;
    QString bundle;
    QString modificationDateString;
    QIcon icon;
    quint32 fileSize = 0;
};

// Finds the workspaces files that the three editions of version 1 left behind. Each
// edition kept its data in a folder named after its application identifier in the user's
// data folder ($XDG_DATA_HOME, ~/.local/share when unset), where the program of today keeps
// its own under its own identifier. Only reads the file system.
class Quillary15JsonDetector
{
public:
    // The three editions' identifiers, the same for every user of the detector.
    static QString sandboxedEditionBundle() { return QStringLiteral("com.kivora.Quillary-Store"); }
    static QString unsandboxedEditionBundle() { return QStringLiteral("com.kivora.Quillary1"); }
    static QString secondUnsandboxedEditionBundle() { return QStringLiteral("com.kivora.Quillary1-Subscription"); }

    Quillary15JsonDetector();
    Quillary15JsonDetector(
        const QString &unsandboxedEdition, const QString &sandboxedEdition, const QString &secondUnsandboxedEdition);

    // The editions, in this order: the store edition, the first and the second directly
    // distributed ones.
    const QList<AppDistribution> &appDistributions() const { return m_appDistributions; }
    // One record per edition whose file is found, in edition order.
    QList<JsonDetectionInfo> detect() const;
    // None when nothing is at the path, it is no file, or it is 4 GiB or larger.
    static std::optional<JsonDetectionInfo> detectionInfo(const AppDistribution &distribution);

private:
    QList<AppDistribution> m_appDistributions;
};
