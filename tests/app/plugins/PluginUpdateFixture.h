/*
 * Builds the inputs for an update over HTTPS and the means to judge its outcome.
 * trustedCertificate() gives the server its identity and makes this process accept it, plist()
 * describes the installed plug-in and points it at a feed, and feedXml() writes that feed.
 * snapshot() reduces a folder to a map, so that two states of it can be compared with one equality
 * test. The certificate and the changed default TLS configuration are shared by the whole process;
 * the other helpers keep no state.
 */
#pragma once

#include "tests/platform/TestHttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <optional>

// What the tests of plug-in updates share: a certificate for a real HTTPS server on 127.0.0.1,
// bundles' information lists, feeds, and snapshots of folders to compare byte for byte.
namespace plugin_updates {

// A self-signed certificate for 127.0.0.1, made now, that this process trusts.
struct Certificate
{
    QSslCertificate certificate;
    QSslKey key;
};

// The static local makes the certificate on the first call and hands out the same one afterwards.
// Call it before any request is made, because the trust is added to Qt's default TLS
// configuration, which connections take up when they are set up.
inline const Certificate &trustedCertificate()
{
    static const Certificate made = [] {
        static QTemporaryDir folder;
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const QString cert = folder.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        // The address is also given as a subjectAltName of type IP, since a client that connects
        // to a bare address looks for it there. With -nodes the key is written without a
        // passphrase, so QSslKey can read it as it is.
        openssl.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // The wait has no time limit. It also returns false when openssl could not be started, and
        // either failure ends the whole test process, as no HTTPS test could run without the
        // certificate.
        if (!openssl.waitForFinished(-1) || openssl.exitCode() != 0)
            qFatal("openssl could not make a certificate: %s", openssl.readAllStandardError().constData());
        QFile certFile(cert);
        QFile keyFile(key);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            qFatal("cannot read the certificate");
        Certificate result {QSslCertificate(certFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa)};
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // A self-signed certificate is its own issuer, so adding it to the authorities is what
        // makes its chain verify.
        configuration.addCaCertificate(result.certificate);
        QSslConfiguration::setDefaultConfiguration(configuration);
        return result;
    }();
    return made;
}

// Every path below the folder with its bytes (files) or "<folder>" (folders) and its mode.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // The map is ordered by path, so the order in which the file system lists entries does not
    // affect a comparison.
    QMap<QString, QByteArray> found;
    // Hidden and System bring in dot files, broken links and special files, so leftovers of an
    // update show up as differences. Links to folders are listed but not entered.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The link test comes first because isDir() follows links and would report a link to a
        // folder as a folder.
        QByteArray value = info.isSymLink() ? "<link>" + info.symLinkTarget().toUtf8() : info.isDir() ? "<folder>" : QByteArray();
        if (info.isFile() && !info.isSymLink()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                value = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        }
        // The mode is part of the value, so a program that only lost its executable bit already
        // makes two snapshots differ. Paths are relative to the folder given.
        found.insert(QDir(folder).relativeFilePath(path), value + " " + QByteArray::number(int(info.permissions()), 16));
    }
    return found;
}

// An installed plug-in's list: the build is "<version>0", as feedXml() announces it, so equal
// versions reach the comparison of builds.
inline QString plist(const QString &identifier, const QString &version, const QString &feed, const QByteArray &publicKey)
{
    QString extra = QStringLiteral("<key>SUFeedURL</key><string>%1</string>").arg(feed);
    // An empty key leaves the entry out altogether instead of writing an empty string, which is
    // how a test gets a plug-in that has no key.
    if (!publicKey.isEmpty())
        extra += QStringLiteral("<key>QYPublicEDKey</key><string>%1</string>").arg(QString::fromLatin1(publicKey));
    // The four values are filled in by one arg() call, so a percent sign inside one of them is not
    // taken for a placeholder. Version "1.0" gets the build "1.00".
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleExecutable</key><string>run</string>"
                          "<key>CFBundleIdentifier</key><string>%1</string>"
                          "<key>CFBundleShortVersionString</key><string>%2</string>"
                          "<key>CFBundleVersion</key><string>%3</string>"
                          "<key>QuillaryPlugin</key><dict><key>IsCommand</key><true/></dict>%4</dict></plist>\n")
        .arg(identifier, version, version + QStringLiteral("0"), extra);
}

inline QByteArray feedXml(const QString &url, const QString &shortVersion, std::optional<qint64> length,
    const std::optional<QByteArray> &signature)
{
    // The address is escaped because it stands inside an attribute. One attribute uses single
    // quotes and the others double quotes, both of which XML allows. Version "2.0" is announced
    // with the build "2.00".
    QString enclosure = QStringLiteral("<enclosure url=\"%1\" updates:shortVersionString='%2' updates:version=\"%3\"")
                            .arg(url.toHtmlEscaped(), shortVersion, shortVersion + QStringLiteral("0"));
    // An empty optional drops the attribute itself, so a test can tell a feed that gives no length
    // or signature from one that gives a wrong value.
    if (length)
        enclosure += QStringLiteral(" length=\"%1\"").arg(*length);
    if (signature)
        enclosure += QStringLiteral(" quillary:edSignature=\"%1\"").arg(QString::fromLatin1(*signature));
    enclosure += QStringLiteral(" type=\"application/zip\"/>");
    // A second item with version 0.1 follows the newest one, so the reader has more than one
    // release to choose from.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rss version=\"2.0\" xmlns:updates=\"https://example.org/updates\" "
                          "xmlns:quillary=\"https://example.org/quillary\"><channel>"
                          "<item><title>Newest</title>%1</item>"
                          "<item><title>Older</title><enclosure url=\"https://example.org/old.zip\" "
                          "updates:shortVersionString=\"0.1\"/></item></channel></rss>\n")
        .arg(enclosure)
        .toUtf8();
}

} // namespace plugin_updates
