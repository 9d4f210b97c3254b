#pragma once

#include "app/settings/rows/SettingsRows.h"

// The Editor tab: whether the editor stays on top, whether new resources launch on start,
// and the shortcut that opens or hides the editor.
class EditorSettingsPage : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit EditorSettingsPage(QWidget *parent = nullptr);
};
