/*
 * Supplies the two ready-made frame styles and the background builder they use by default; a
 * builder passed in is moved into the style and runs only when called.
 */
#include "modules/KivIntroduction/IntroductionConfiguration.h"

#include <QWidget>

namespace KivIntroduction {

IntroductionStyle IntroductionStyle::plain(BackgroundBuilder backgroundBuilder)
{
    return IntroductionStyle {0, QMargins(0, 0, 0, 0), true, std::move(backgroundBuilder)};
}

IntroductionStyle IntroductionStyle::inset(BackgroundBuilder backgroundBuilder)
{
    return IntroductionStyle {9, QMargins(8, 8, 8, 8), false, std::move(backgroundBuilder)};
}

IntroductionStyle::BackgroundBuilder IntroductionStyle::defaultBackground()
{
    return [](QWidget *parent) {
        auto *background = new QWidget(parent);
        background->setObjectName(QStringLiteral("introductionBackground"));
        background->setBackgroundRole(QPalette::Window);
        // Without this a child widget lets its parent show through, and the role set above would
        // paint nothing.
        background->setAutoFillBackground(true);
        return background;
    };
}

} // namespace KivIntroduction
