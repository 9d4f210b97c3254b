#include "app/editor/window/EditorWindow.h"

#include "app/core/WindowFrameManager.h"
#include "app/editor/window/EditorDefaultsKey.h"
#include "app/editor/window/EditorSplitView.h"
#include "framework/foundation/StringEnum.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <QKeyEvent>

namespace {

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

} // namespace

EditorWindow::EditorWindow(App &app, const EditorColumnFactories &factories, QWidget *parent)
    : QMainWindow(parent)
    , m_app(&app)
    , m_splitView(new EditorSplitView(app, factories, this))
{
    setObjectName(QStringLiteral("editorWindow"));
    setWindowTitle(tr("Quillary Editor"));
    setAccessibleName(tr("Workspace editor"));
    setCentralWidget(m_splitView);
    resize(762, 485);
    restoreFrame();
    updateWindowLevel();
    connect(&defaults(), &platform::UserDefaults::valueChanged, this, [this](const QString &key) {
        if (key == rawValue(EditorDefaultsKey::editorWindowAlwaysOnTop))
            updateWindowLevel();
    });
}

EditorWindow::~EditorWindow() = default;

bool EditorWindow::isAlwaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void EditorWindow::updateWindowLevel()
{
    const bool onTop = defaults().value(rawValue(EditorDefaultsKey::editorWindowAlwaysOnTop)).toBool();
    if (onTop == isAlwaysOnTop())
        return;
    // Changing a window's flags hides it: a shown window is shown again, where it was.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show();
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlOnly = modifiers == Qt::ControlModifier;
    const bool ctrlAlt = modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier);
    EditorSplitView &split = *m_splitView;
    switch (event->key()) {
    case Qt::Key_V:
        if (ctrlAlt || ctrlOnly) {
            if (ResourceColumn *resources = split.resourceListColumn())
                resources->pasteProposedResource(ctrlAlt ? 1 : 0);
            event->accept();
            return;
        }
        break;
    case Qt::Key_N:
        if (ctrlAlt || ctrlOnly) {
            if (WorkspaceColumn *workspaces = split.workspaceListColumn()) {
                if (ctrlAlt)
                    workspaces->toggleAddWorkspaceMenu();
                else
                    workspaces->addWorkspace(false);
            }
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

void EditorWindow::restoreFrame()
{
    const std::optional<QRectF> frame
        = UserDefaultsConversion::rectFromDictionary(defaults().value(rawValue(EditorDefaultsKey::editorWindowFrame)));
    // A frame left on a screen that is gone is not used: the window opens where the
    // window system puts it.
    if (!frame || frame->width() < 1 || frame->height() < 1 || !WindowFrameManager::isOnSomeScreen(*frame))
        return;
    setGeometry(frame->toAlignedRect());
}

void EditorWindow::saveFrame()
{
    if (!isVisible())
        return;
    defaults().setValue(rawValue(EditorDefaultsKey::editorWindowFrame),
        UserDefaultsConversion::dictionaryRepresentation(QRectF(geometry())));
}

void EditorWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}
