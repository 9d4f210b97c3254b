#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process runs with private XDG folders, so that no test reads or writes the
// data, settings or caches of the person running the tests.
int main(int argc, char **argv)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quillary-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char *name : {"config", "data", "cache", "state", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(name));
    qputenv("QUILLARY_TEST_ROOT", base.toUtf8());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (base + QStringLiteral("/state")).toUtf8());
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toUtf8());
    }
    if (!qEnvironmentVariableIsSet("TEST"))
        qputenv("TEST", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
