#pragma once

#include "modules/KivIntroduction/IntroductionPage.h"
#include "modules/KivIntroduction/ShouldDisplayIntroductionChecker.h"

#include <QList>
#include <QMargins>

#include <functional>
#include <memory>

class QWidget;

namespace KivIntroduction {

// What an introduction shows and how it behaves.
struct IntroductionConfiguration
{
    // The pages in showing order; never empty.
    QList<IntroductionPagePointer> pages;
    // Seconds that page changes and the closing take.
    double transitionDuration = 0.5;
    // Asked before the introduction is shown; told when it was shown to the end.
    std::shared_ptr<ShouldDisplayIntroductionChecker> shouldDisplayIntroductionChecker;
    // Carried with the configuration for the client; nothing of the module reads it.
    bool isClosable = false;
};

// How the frame around the pages looks.
struct IntroductionStyle
{
    // Builds what is drawn behind the whole introduction, as a child of the given widget.
    using BackgroundBuilder = std::function<QWidget *(QWidget *parent)>;

    double contentCornerRadius = 0;
    QMargins contentPadding;
    bool canShowBottomBarDivider = true;
    BackgroundBuilder backgroundBuilder;

    // The page area fills the view; a divider separates the bottom bar.
    static IntroductionStyle plain(BackgroundBuilder backgroundBuilder = defaultBackground());
    // The page area is inset by 8 with rounded corners (9); no divider.
    static IntroductionStyle inset(BackgroundBuilder backgroundBuilder = defaultBackground());
    // The window's own material: its palette's window colour.
    static BackgroundBuilder defaultBackground();
};

} // namespace KivIntroduction
