#pragma once

#include "framework/controls/ToolbarLikeButton.h"

// A toolbar-like settings button: a gear (the theme's, else the editor's own), named
// "Settings" for assistive technology and in its tool tip.
class SettingsToolbarLikeButton : public ToolbarLikeButton
{
    Q_OBJECT

public:
    explicit SettingsToolbarLikeButton(QWidget *parent = nullptr);
};
