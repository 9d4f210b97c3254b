#pragma once

#include <QImage>

// The editor's own small toolbar images (our SVG symbols, AppIcons.h), for a desktop whose icon
// theme lacks the symbols: a play triangle ("start"), a stop square ("finish"), a gear
// ("settings") and the small pop-up arrow of the buttons with a second action. All are
// template images (black shapes on transparency) that the controls tint.
namespace ToolbarImages {

QImage start();
QImage finish();
QImage settings();
QImage popupArrow();

} // namespace ToolbarImages
