#pragma once

#include <QAction>

// The editor toolbar's item that starts the selected workspace, or finishes it when it is
// the started one. It knows only how each kind looks (image and tool tip); the editor window
// sets the kind and the enabled state and connects the action.
class RunWorkspaceToolbarItem : public QAction
{
    Q_OBJECT

public:
    enum class Kind { start, finish };

    explicit RunWorkspaceToolbarItem(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    // Takes effect with updateAppearance().
    void setKind(Kind kind) { m_kind = kind; }
    // The kind's image (the theme's media symbol, else the editor's own), its label ("START",
    // "FINISH", the icon text) and tool tip.
    void updateAppearance();
    // The name a screen reader gives the button: "Start" or "Finish".
    QString accessibleName() const;

private:
    Kind m_kind = Kind::start;
};

// The editor toolbar's settings item: a gear, named "Settings" for assistive technology.
class SettingsToolbarItem : public QAction
{
    Q_OBJECT

public:
    explicit SettingsToolbarItem(QObject *parent = nullptr);

    // The gear: the theme's, else the editor's own.
    static QIcon gearIcon();
};
