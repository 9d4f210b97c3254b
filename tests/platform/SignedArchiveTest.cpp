#include "platform/SignedArchive.h"

#include "tests/support/ArchiveFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;
using namespace testing_support::archives;
using platform::SignedArchive::Failure;

namespace {

QStringList tree(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

} // namespace

TEST(SignedArchive, OnlyTheKeysOwnSignatureOverTheseBytesVerifies)
{
    const KeyPair keys = makeKeyPair();
    const KeyPair other = makeKeyPair();
    const QByteArray data = "the archive";
    const QByteArray signature = sign(data, keys);
    EXPECT_TRUE(platform::SignedArchive::verify(data, signature, keys.publicKeyBase64));

    const struct
    {
        const char *name;
        QByteArray data, signature, key;
        Failure expected;
    } cases[] = {
        {"another key's signature", data, sign(data, other), keys.publicKeyBase64, Failure::badSignature},
        {"one byte changed", QByteArray("the archivE"), signature, keys.publicKeyBase64, Failure::badSignature},
        {"no signature", data, QByteArray(), keys.publicKeyBase64, Failure::badSignature},
        {"a signature that is not base64", data, QByteArray("!!!"), keys.publicKeyBase64, Failure::badSignature},
        {"a short key", data, signature, QByteArray("AAAA"), Failure::badKey},
        {"no key", data, signature, QByteArray(), Failure::badKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = platform::SignedArchive::verify(c.data, c.signature, c.key);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(c.expected));
    }
}

namespace {

// s + L, little-endian: the same signature in a form no signer makes.
QByteArray withUnreducedScalar(const QByteArray &signatureBase64)
{
    static constexpr unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7, 0xa2,
        0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    QByteArray bytes = QByteArray::fromBase64(signatureBase64);
    unsigned carry = 0;
    for (int i = 0; i < 32; ++i) {
        const unsigned sum = static_cast<unsigned char>(bytes[32 + i]) + order[i] + carry;
        bytes[32 + i] = static_cast<char>(sum & 0xff);
        carry = sum >> 8;
    }
    return bytes.toBase64();
}

QByteArray run(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    openssl.write(input);
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(-1) || openssl.exitCode() != 0)
        ADD_FAILURE() << "openssl " << arguments.join(u' ').toStdString() << ": " << openssl.readAllStandardError().toStdString();
    return openssl.readAllStandardOutput();
}

} // namespace

TEST(SignedArchive, ASignatureOfTheDocumentedOpensslCommandVerifies)
{
    // The commands the README gives plug-in authors.
    QTemporaryDir folder;
    const QString secret = folder.filePath(QStringLiteral("release-key.pem"));
    const QString archive = folder.filePath(QStringLiteral("Tool-2.0.zip"));
    run({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"), secret});
    const QByteArray der = run({QStringLiteral("pkey"), QStringLiteral("-in"), secret, QStringLiteral("-pubout"),
        QStringLiteral("-outform"), QStringLiteral("DER")});
    ASSERT_GE(der.size(), 32);
    const QByteArray publicKey = der.right(32).toBase64();
    const QByteArray data = make(bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0")));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    const QByteArray signature = run({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), secret,
                                         QStringLiteral("-rawin"), QStringLiteral("-in"), archive})
                                     .toBase64();
    EXPECT_TRUE(platform::SignedArchive::verify(data, signature, publicKey));
    EXPECT_FALSE(platform::SignedArchive::verify(data + "x", signature, publicKey));
}

TEST(SignedArchive, RefusesTheFormsOfKeysAndSignaturesThatNoSignerMakes)
{
    const KeyPair keys = makeKeyPair();
    const QByteArray data = "the archive";
    // The neutral point as key and as R with s = 0: the equation holds for every message.
    QByteArray neutral(32, '\0');
    neutral[0] = 1;
    const QByteArray forged = QByteArray(neutral + QByteArray(32, '\0')).toBase64();
    // A key of small order (order 4: y = 0).
    const QByteArray smallOrderKey = QByteArray(32, '\0').toBase64();
    const struct
    {
        const char *name;
        QByteArray signature, key;
    } cases[] = {
        {"the neutral point as key and R", forged, neutral.toBase64()},
        {"a key of small order", forged, smallOrderKey},
        {"an s that is not reduced", withUnreducedScalar(sign(data, keys)), keys.publicKeyBase64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = platform::SignedArchive::verify(data, c.signature, c.key);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(Failure::badSignature));
    }
}

namespace {

QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(SignedArchive, EverySmallOrderOrUnreducedKeyAndSignatureIsRefused)
{
    const KeyPair keys = makeKeyPair();
    const QByteArray data = "the archive";
    const QByteArray genuine = QByteArray::fromBase64(sign(data, keys));
    const QByteArray zeroScalar(32, '\0');
    const QByteArray neutral = hexBytes("0100000000000000000000000000000000000000000000000000000000000000");
    // The eight points of small order (their multiple by 8 is the neutral point), then other
    // encodings of their y coordinates: with the sign bit where x = 0, and unreduced (y >= p).
    const std::pair<const char *, QByteArray> weakPoints[] = {
        {"the neutral point (order 1)", neutral},
        {"y = 0 (order 4)", hexBytes("0000000000000000000000000000000000000000000000000000000000000000")},
        {"y = 0, the other x (order 4)", hexBytes("0000000000000000000000000000000000000000000000000000000000000080")},
        {"y = p - 1 (order 2)", hexBytes("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")},
        {"order 8, first", hexBytes("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05")},
        {"order 8, first negated", hexBytes("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85")},
        {"order 8, second", hexBytes("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a")},
        {"order 8, second negated", hexBytes("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa")},
        {"the neutral point with the sign bit", hexBytes("0100000000000000000000000000000000000000000000000000000000000080")},
        {"y = p - 1 with the sign bit", hexBytes("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")},
        {"y = p (0 unreduced)", hexBytes("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")},
        {"y = p with the sign bit", hexBytes("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")},
        {"y = p + 1 (1 unreduced)", hexBytes("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")},
    };
    // Unreduced encodings of points of large order (y = p + 3, y = p + 18).
    const std::pair<const char *, QByteArray> unreducedPoints[] = {
        {"y = p + 3", hexBytes("f0ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f")},
        {"y = p + 18 with the sign bit", hexBytes("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff")},
    };
    struct Case
    {
        std::string name;
        QByteArray key, signature;
    };
    std::vector<Case> cases;
    for (const auto &[name, point] : weakPoints) {
        cases.push_back({std::string("key ") + name + ", R = neutral, s = 0", point, neutral + zeroScalar});
        cases.push_back({std::string("key and R ") + name + ", s = 0", point, point + zeroScalar});
        cases.push_back({std::string("key ") + name + ", a genuine signature", point, genuine});
        cases.push_back({std::string("R ") + name + ", s = 0, the genuine key", QByteArray::fromBase64(keys.publicKeyBase64),
            point + zeroScalar});
        cases.push_back({std::string("R ") + name + ", the genuine s and key", QByteArray::fromBase64(keys.publicKeyBase64),
            point + genuine.mid(32)});
    }
    for (const auto &[name, point] : unreducedPoints) {
        cases.push_back({std::string("key ") + name, point, genuine});
        cases.push_back({std::string("R ") + name, QByteArray::fromBase64(keys.publicKeyBase64), point + genuine.mid(32)});
    }
    cases.push_back({"s = L", QByteArray::fromBase64(keys.publicKeyBase64),
        genuine.left(32) + hexBytes("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010")});
    cases.push_back({"s = 2^256 - 1", QByteArray::fromBase64(keys.publicKeyBase64), genuine.left(32) + QByteArray(32, '\xff')});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.key.size(), 32);
        ASSERT_EQ(c.signature.size(), 64);
        const auto result = platform::SignedArchive::verify(data, c.signature.toBase64(), c.key.toBase64());
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().is(Failure::badSignature));
    }
    // The table's forms are refused, not every signature: the genuine one still verifies.
    EXPECT_TRUE(platform::SignedArchive::verify(data, genuine.toBase64(), keys.publicKeyBase64));
}

TEST(SignedArchive, UnpacksFilesAndFoldersWithTheirExecutableBit)
{
    for (const Format format : {Format::zip, Format::tarGzip}) {
        QTemporaryDir target;
        const QByteArray archive = make(bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("1.0")),
            format);
        ASSERT_TRUE(platform::SignedArchive::extract(archive, target.path()));
        EXPECT_EQ(tree(target.path()),
            (QStringList {QStringLiteral("Tool.app"), QStringLiteral("Tool.app/Contents"),
                QStringLiteral("Tool.app/Contents/Info.plist"), QStringLiteral("Tool.app/Contents/Linux"),
                QStringLiteral("Tool.app/Contents/Linux/run")}));
        EXPECT_TRUE(QFileInfo(target.filePath(QStringLiteral("Tool.app/Contents/Linux/run"))).isExecutable());
        EXPECT_FALSE(QFileInfo(target.filePath(QStringLiteral("Tool.app/Contents/Info.plist"))).isExecutable());
    }
}

TEST(SignedArchive, RefusesEveryEntryThatWouldLeaveTheFolderOrIsNoPlainFile)
{
    using Type = Entry::Type;
    const struct
    {
        const char *name;
        QList<Entry> entries;
        Failure expected;
    } cases[] = {
        {"a name climbing out", {{QStringLiteral("a/../../evil"), "x"}}, Failure::unsafeEntry},
        {"an absolute name", {{QStringLiteral("/tmp/evil"), "x"}}, Failure::unsafeEntry},
        {"a symbolic link", {{QStringLiteral("link"), {}, Type::symlink, QStringLiteral("/etc")}}, Failure::unsafeEntry},
        {"a link, then a file through it",
            {{QStringLiteral("d"), {}, Type::symlink, QStringLiteral("..")}, {QStringLiteral("d/evil"), "x"}},
            Failure::unsafeEntry},
        {"a hard link", {{QStringLiteral("f"), "x"}, {QStringLiteral("g"), {}, Type::hardlink, QStringLiteral("f")}},
            Failure::unsafeEntry},
        {"a device", {{QStringLiteral("dev"), {}, Type::characterDevice}}, Failure::unsafeEntry},
        {"a pipe", {{QStringLiteral("pipe"), {}, Type::fifo}}, Failure::unsafeEntry},
    };
    for (const auto &c : cases) {
        for (const Format format : {Format::zip, Format::tarGzip}) {
            if (format == Format::zip && (c.entries.first().type == Type::characterDevice || c.entries.first().type == Type::fifo
                                             || c.entries.last().type == Type::hardlink))
                continue; // zip cannot hold these
            SCOPED_TRACE(std::string(c.name) + (format == Format::zip ? " (zip)" : " (tar)"));
            QTemporaryDir outer;
            const QString target = outer.filePath(QStringLiteral("a/b"));
            QDir().mkpath(target);
            const auto result = platform::SignedArchive::extract(make(c.entries, format), target);
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().is(c.expected));
            // Nothing outside the target, and no link anywhere (what the archive wrote before its
            // refused entry stays in the target, which the caller removes).
            for (const QString &path : tree(outer.path())) {
                EXPECT_TRUE(path == QStringLiteral("a") || path == QStringLiteral("a/b") || path.startsWith(QStringLiteral("a/b/")))
                    << path.toStdString();
                EXPECT_FALSE(QFileInfo(outer.filePath(path)).isSymLink()) << path.toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil")));
        }
    }
}

TEST(SignedArchive, ArchivesBeyondTheLimitsAndDamagedOnesAreRefused)
{
    QTemporaryDir target;
    platform::SignedArchive::Limits limits;
    limits.maximumEntries = 3;
    limits.maximumUnpackedBytes = 1000;
    QList<Entry> many;
    for (int i = 0; i < 4; ++i)
        many.append({QStringLiteral("f%1").arg(i), "x"});
    const auto tooMany = platform::SignedArchive::extract(make(many), target.path(), limits);
    ASSERT_FALSE(tooMany);
    EXPECT_TRUE(tooMany.error().is(Failure::tooLarge));

    QTemporaryDir second;
    const auto tooBig = platform::SignedArchive::extract(make({{QStringLiteral("big"), QByteArray(1001, 'x')}}),
        second.path(), limits);
    ASSERT_FALSE(tooBig);
    EXPECT_TRUE(tooBig.error().is(Failure::tooLarge));

    QTemporaryDir third;
    const auto damaged = platform::SignedArchive::extract(QByteArray("<html>not found</html>"), third.path());
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().is(Failure::unreadable));
}

TEST(SignedArchive, AnArchiveBeyondTheLimitsIsRefusedBeforeAnythingIsWritten)
{
    platform::SignedArchive::Limits limits;
    limits.maximumEntries = 3;
    limits.maximumUnpackedBytes = 1000;
    QList<Entry> many;
    for (int i = 0; i < 4; ++i)
        many.append({QStringLiteral("f%1").arg(i), "x"});
    const std::pair<const char *, QList<Entry>> cases[] = {
        {"two files that are too large together",
            {{QStringLiteral("first"), QByteArray(600, 'a')}, {QStringLiteral("second"), QByteArray(600, 'b')}}},
        {"one file too large, in a folder", {{QStringLiteral("folder/"), {}, Entry::Type::folder, {}, 0755},
                                                {QStringLiteral("folder/zeros"), QByteArray(64 * 1024, '\0')}}},
        {"too many entries", many},
    };
    for (const auto &[name, entries] : cases) {
        for (const Format format : {Format::zip, Format::tarGzip}) {
            SCOPED_TRACE(std::string(name) + (format == Format::zip ? " (zip)" : " (tar)"));
            QTemporaryDir target;
            const auto result = platform::SignedArchive::extract(make(entries, format), target.path(), limits);
            ASSERT_FALSE(result);
            EXPECT_TRUE(result.error().is(Failure::tooLarge));
            EXPECT_EQ(tree(target.path()), QStringList());
        }
    }
}

// What the README tells plug-in authors: a key and a signature made with the openssl command.
TEST(SignedArchive, AReleaseSignedWithTheOpensslCommandVerifies)
{
    QTemporaryDir folder;
    const QString key = folder.filePath(QStringLiteral("release-key.pem"));
    const QString archive = folder.filePath(QStringLiteral("Tool-2.0.zip"));
    const QByteArray bytes = make(bundle(QStringLiteral("Tool"), QStringLiteral("org.example.tool"), QStringLiteral("2.0")));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto run = [](const QStringList &arguments) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        EXPECT_TRUE(openssl.waitForFinished(-1));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return openssl.readAllStandardOutput();
    };
    run({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"), key});
    const QByteArray publicKey = run({QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                                         QStringLiteral("-outform"), QStringLiteral("DER")})
                                     .right(32)
                                     .toBase64();
    const QByteArray signature = run({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"), key,
                                         QStringLiteral("-rawin"), QStringLiteral("-in"), archive})
                                     .toBase64();
    EXPECT_TRUE(platform::SignedArchive::verify(bytes, signature, publicKey));
    EXPECT_FALSE(platform::SignedArchive::verify(bytes + "x", signature, publicKey));
}
