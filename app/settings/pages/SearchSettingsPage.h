#pragma once

#include "app/settings/rows/SettingsRows.h"

// The Search tab: how the result list looks and is sorted, when the search window closes
// by itself, what a single click opens, the shortcut that opens or hides it, and the mouse
// shortcuts that are built in.
class SearchSettingsPage : public SettingsFormPage
{
    Q_OBJECT

public:
    explicit SearchSettingsPage(QWidget *parent = nullptr);
};
