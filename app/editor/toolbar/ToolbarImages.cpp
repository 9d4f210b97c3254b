/*
 * Loads the toolbar symbols by name through one helper that marks each as a template before
 * returning it.
 */
#include "app/editor/toolbar/ToolbarImages.h"

#include "app/resources/AppIcons.h"
#include "framework/foundation/ImageExtensions.h"

namespace {

constexpr int imageSize = 32;

QImage templateImage(const char *name, int size = imageSize)
{
    QImage image = AppIcons::image(QString::fromLatin1(name), size);
    setTemplateImage(image, true);
    return image;
}

} // namespace

namespace ToolbarImages {

QImage start()
{
    return templateImage("toolbar-start");
}

QImage finish()
{
    return templateImage("toolbar-finish");
}

QImage settings()
{
    return templateImage("toolbar-settings");
}

QImage popupArrow()
{
    // Passes 7 in place of the default 32, matching the 7 x 7 rectangle of PopupArrow::rect().
    return templateImage("popup-arrow", 7);
}

} // namespace ToolbarImages
