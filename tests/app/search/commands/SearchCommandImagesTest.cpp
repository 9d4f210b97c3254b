#include "app/search/commands/SearchCommandImages.h"

#include "app/resources/AppIcons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Without an icon theme that has it, every command still gets an icon of its own.
TEST(SearchCommandImages, EveryNamedImageHasAnIconAlsoWithoutATheme)
{
    const QString theme = QIcon::themeName();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    QIcon::setThemeName(u"quillary-no-such-theme"_s);
    QIcon::setFallbackThemeName(u"quillary-no-such-theme"_s);
    for (const QString &name : {u"quit"_s, u"edit"_s, u"preferences"_s, u"new"_s, u"help"_s, u"about"_s, u"newspaper"_s,
             u"start"_s, u"finish"_s, u"sort"_s, u"archive"_s, u"unarchive"_s, u"unknown"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = SearchCommandImages::image(name);
        ASSERT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.pixmap(32, 32).toImage().isNull());
        EXPECT_EQ(SearchCommandImages::themeName(name).isEmpty(), name == u"unknown"_s);
        // Our own symbol of the command, the same picture in every view.
        const QString own = name == u"unknown"_s ? u"command-generic"_s : u"command-"_s + name;
        ASSERT_TRUE(AppIcons::has(own));
        EXPECT_EQ(icon.pixmap(32, 32).toImage(), AppIcons::own(own).pixmap(32, 32).toImage());
    }
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallbackTheme);
}

} // namespace
