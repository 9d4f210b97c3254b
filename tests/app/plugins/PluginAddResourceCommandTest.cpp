/*
 * Checks how a plugin's info map becomes a list of add-resource commands and a launch mode, and
 * where a command's icon comes from. The icon tests write a bundle below the temporary root, open
 * it as an Application and ask the command for its image. An icon that was found is recognized by
 * the colour of a pixel, and the fallback to the plugin's own icon by an equal cacheKey. The
 * lookup goes from the bundle to the icon theme and then to that fallback.
 */
#include "app/plugins/PluginAddResourceCommand.h"

#include "tests/support/PluginBundleFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// An invalid QVariant leaves its key out, while an empty QString is a valid one and is inserted,
// so a missing text and an empty text can both be declared.
QVariantMap command(const QVariant &name, const QVariant &identifier, const QVariant &icon = {})
{
    QVariantMap map;
    if (name.isValid())
        map.insert(QStringLiteral("Name"), name);
    if (identifier.isValid())
        map.insert(QStringLiteral("Identifier"), identifier);
    if (icon.isValid())
        map.insert(QStringLiteral("Icon"), icon);
    return map;
}

} // namespace

TEST(PluginAddResourceCommand, CommandsAreReadInOrderAndIncompleteEntriesAreSkipped)
{
    // Four of the ten entries remain. Name and identifier must both be non-empty texts: 42 is
    // dropped, not converted to "42". An icon of the wrong type costs only the icon, and a
    // repeated identifier is kept.
    const QVariantList declared {
        command(QStringLiteral("Import"), QStringLiteral("import")),
        command(QStringLiteral("No identifier"), {}),
        command({}, QStringLiteral("no-name")),
        command(42, QStringLiteral("number-name")),
        command(QString(), QStringLiteral("empty-name")),
        command(QStringLiteral("Empty identifier"), QString()),
        QStringLiteral("not a dictionary"),
        command(QStringLiteral("Paste"), QStringLiteral("paste"), QStringLiteral("clip")),
        command(QStringLiteral("Odd icon"), QStringLiteral("odd"), 7),
        command(QStringLiteral("Paste again"), QStringLiteral("paste")),
    };
    const QList<PluginAddResourceCommand> expected {
        {QStringLiteral("Import"), QStringLiteral("import"), std::nullopt},
        {QStringLiteral("Paste"), QStringLiteral("paste"), QStringLiteral("clip")},
        {QStringLiteral("Odd icon"), QStringLiteral("odd"), std::nullopt},
        {QStringLiteral("Paste again"), QStringLiteral("paste"), std::nullopt},
    };
    EXPECT_EQ(PluginAddResourceCommand::commands({{QStringLiteral("AddResourceCommands"), declared}}), expected);
    EXPECT_TRUE(PluginAddResourceCommand::commands({}).isEmpty());
    // A value that isn't a list counts as no commands, just like the missing key above.
    EXPECT_TRUE(PluginAddResourceCommand::commands({{QStringLiteral("AddResourceCommands"), QStringLiteral("x")}}).isEmpty());
}

TEST(PluginAddResourceCommand, TheLaunchModeIsOneOfTheThreeTextsOrNone)
{
    struct Case
    {
        QVariant value;
        std::optional<Action::Launch> expected;
    };
    // The texts are compared with case, so "OnFinish" gives none, and the number 2 isn't taken as
    // a position in the enum.
    const Case cases[] = {
        {QStringLiteral("manually"), Action::Launch::manually},
        {QStringLiteral("onStart"), Action::Launch::onStart},
        {QStringLiteral("onFinish"), Action::Launch::onFinish},
        {QStringLiteral("OnFinish"), std::nullopt},
        {QStringLiteral("later"), std::nullopt},
        {2, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        QVariantMap info;
        // The invalid value stands for an info map without the key.
        if (c.value.isValid())
            info.insert(QStringLiteral("SetLaunch"), c.value);
        EXPECT_EQ(pluginSetLaunch(info), c.expected);
    }
}

TEST(PluginAddResourceCommand, AnIconIsLookedUpInsideTheBundleOnly)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/Plugins");
    const QString bundle = testing_support::writePluginBundle(
        folder, QStringLiteral("Clipper"), QStringLiteral("clipper"), QString(), false);
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    QImage inside(8, 8, QImage::Format_ARGB32);
    inside.fill(Qt::blue);
    ASSERT_TRUE(inside.save(bundle + QStringLiteral("/Contents/Resources/clip.png")));
    // A real file for the path to hit: from Contents/Resources, "../../../escape" climbs over
    // Contents and the bundle into this folder. If the name were followed, the icon would be red.
    QImage outside(8, 8, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    ASSERT_TRUE(outside.save(folder + QStringLiteral("/escape.png")));
    const std::optional<Application> plugin = Application::fromPath(bundle);
    ASSERT_TRUE(plugin);

    // The images are filled with one colour, so the middle pixel is enough to tell them apart.
    const auto colour = [](const QIcon &icon) { return icon.pixmap(QSize(8, 8)).toImage().pixelColor(4, 4); };
    const PluginAddResourceCommand named {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("clip")};
    EXPECT_EQ(colour(named.image(*plugin)), QColor(Qt::blue));
    const QIcon escaped
        = PluginAddResourceCommand {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("../../../escape")}.image(*plugin);
    EXPECT_NE(colour(escaped), QColor(Qt::red));
    // Not being red could also mean an empty icon; the equal key shows that it is the plugin's
    // own.
    EXPECT_EQ(escaped.cacheKey(), plugin->icon().cacheKey());
    const PluginAddResourceCommand unnamed {QStringLiteral("A"), QStringLiteral("a"), std::nullopt};
    EXPECT_EQ(unnamed.image(*plugin).cacheKey(), plugin->icon().cacheKey());
}

TEST(PluginAddResourceCommand, AnIconNameTheBundleDoesNotHaveIsLookedUpInTheIconTheme)
{
    // A theme of one icon, in a folder of the test's own.
    const QString themes = testing_support::temporaryRoot() + QStringLiteral("/icon-themes");
    const QString theme = themes + QStringLiteral("/fixture");
    QDir().mkpath(theme + QStringLiteral("/16x16/apps"));
    // Qt finds a theme's icons through this file: it lists the subfolder and gives its size, 16,
    // which is also the size asked for below.
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=fixture\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n");
    // Closing writes out the buffered text before QIcon reads the theme.
    index.close();
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(theme + QStringLiteral("/16x16/apps/clip-symbol.png")));
    // Search paths and theme name belong to the whole process, so the old values are kept here and
    // put back at the end for the tests that follow.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes});
    QIcon::setThemeName(QStringLiteral("fixture"));

    const QString bundle = testing_support::writePluginBundle(testing_support::temporaryRoot() + QStringLiteral("/Plugins"),
        QStringLiteral("Clipper"), QStringLiteral("clipper"), QString(), false);
    const std::optional<Application> plugin = Application::fromPath(bundle);
    ASSERT_TRUE(plugin);
    const PluginAddResourceCommand themed {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("clip-symbol")};
    EXPECT_EQ(themed.image(*plugin).pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::green));
    // Neither the bundle nor the theme has this name, which leaves the plugin's own icon.
    const PluginAddResourceCommand unknown {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("no-such-symbol")};
    EXPECT_EQ(unknown.image(*plugin).cacheKey(), plugin->icon().cacheKey());

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}
