#pragma once

#include <QMetaType>

// How a highlighting run treats the markup characters that patterns mark (the "**" of bold
// text): styled like the content, given the separate markup format, or kept out of sight
// (removed from detached copies; on screen drawn invisibly, the text itself unchanged).
enum class MarkupMode {
    KeepMarkup,
    GrayOut,
    Hide,
};
