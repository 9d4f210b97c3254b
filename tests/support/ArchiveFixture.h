#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Archives and signatures made in memory for the tests of downloaded plug-ins: any entry a
// hostile archive could hold (links, devices, absolute names, ".." names, lying sizes).
namespace testing_support::archives {

struct Entry
{
    enum class Type { file, folder, symlink, hardlink, characterDevice, fifo };
    QString name = {};
    QByteArray content = {};
    Type type = Type::file;
    QString linkTarget = {};
    int permissions = 0644;
};

enum class Format { zip, tarGzip };

QByteArray make(const QList<Entry> &entries, Format format = Format::zip);
// The entries of a plug-in bundle "<name>.app" with an Info.plist (identifier, the short
// version and the build "<short version>0", as the test feeds announce them, a command) and an
// executable program.
QList<Entry> bundle(const QString &name, const QString &identifier, const QString &shortVersion,
    const QString &extraPlistEntries = {});

struct KeyPair
{
    QByteArray publicKeyBase64;
    QByteArray secretKey;
};
KeyPair makeKeyPair();
QByteArray sign(const QByteArray &data, const KeyPair &keys);

} // namespace testing_support::archives
