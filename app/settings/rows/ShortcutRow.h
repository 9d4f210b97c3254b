#pragma once

#include <QString>

class QWidget;
class Setting;

// A settings row, under the setting's label, that records a global keyboard shortcut into the
// declared setting; the recorder also takes Option (Alt) with a plain key. In a session where
// the desktop owns global shortcuts (Wayland, through its portal), the row says so under the recorder and
// offers to open the desktop's shortcut settings, where the final key is chosen.
QWidget *makeShortcutRow(const Setting &setting, const QString &objectName);

// Opens the desktop's keyboard-shortcut settings; false when no known settings program is
// installed.
bool openDesktopShortcutSettings();
// Whether openDesktopShortcutSettings() has a program to open.
bool hasDesktopShortcutSettings();
