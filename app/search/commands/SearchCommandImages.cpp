#include "app/search/commands/SearchCommandImages.h"

#include "app/resources/AppIcons.h"

#include <array>
#include <utility>

namespace SearchCommandImages {

namespace {

// Names of the freedesktop icon naming scheme (or, where it has none, of the common themes).
constexpr std::array themeNames {
    std::pair {"quit", "application-exit"},
    std::pair {"edit", "document-properties"},
    std::pair {"preferences", "preferences-system"},
    std::pair {"new", "document-new"},
    std::pair {"help", "help-contents"},
    std::pair {"about", "help-about"},
    std::pair {"newspaper", "software-update-available"},
    std::pair {"start", "media-playback-start"},
    std::pair {"finish", "media-playback-stop"},
    std::pair {"sort", "view-sort-ascending"},
    std::pair {"archive", "package-x-generic"},
    std::pair {"unarchive", "document-open"},
};

} // namespace

QString themeName(const QString &name)
{
    for (const auto &[imageName, theme] : themeNames) {
        if (name == QLatin1String(imageName))
            return QString::fromLatin1(theme);
    }
    return {};
}

QIcon image(const QString &name)
{
    const QString theme = themeName(name);
    // A name not listed still gets a picture: the plain command symbol.
    if (theme.isEmpty())
        return AppIcons::own(QStringLiteral("command-generic"));
    return AppIcons::themed(theme, QStringLiteral("command-") + name);
}

} // namespace SearchCommandImages
