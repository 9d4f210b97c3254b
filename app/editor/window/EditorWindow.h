#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QMainWindow>

class EditorSplitView;

// The editor window: the split view of the three columns (EditorSplitView) under a toolbar.
// It floats above other windows while the setting "editorWindowAlwaysOnTop" is on, follows
// changes of that setting at once, and remembers its frame ("editorWindowFrame") for the next
// run. Keys that work anywhere in it:
//
//   Ctrl+V          the resource list adds the first resource the clipboard offers
//   Ctrl+Alt+V      the same with the second
//   Ctrl+N          the workspace list adds a new workspace
//   Ctrl+Alt+N      the workspace list opens or closes its add-workspace menu
//
// Closing the window hides it; the application keeps it for the rest of the run.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    EditorWindow(App &app, const EditorColumnFactories &factories, QWidget *parent = nullptr);
    ~EditorWindow() override;

    EditorSplitView &splitView() const { return *m_splitView; }

    bool isAlwaysOnTop() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateWindowLevel();
    void restoreFrame();
    void saveFrame();

    App *m_app;
    EditorSplitView *m_splitView;
};
