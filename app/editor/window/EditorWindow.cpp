#include "app/editor/window/EditorWindow.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WindowFrameManager.h"
#include "app/editor/window/EditorDefaultsKey.h"
#include "app/editor/toolbar/RunWorkspaceToolbarItem.h"
#include "app/editor/window/EditorSelection.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindowController.h"
#include "framework/controls/ActionCollection.h"
#include "framework/foundation/StringEnum.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSizePolicy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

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
    , m_controller(new EditorWindowController(app, m_splitView->selection(), this))
{
    setObjectName(QStringLiteral("editorWindow"));
    setWindowTitle(tr("Quillary Editor"));
    setAccessibleName(tr("Workspace editor"));
    setCentralWidget(m_splitView);

    m_toolbar = new QToolBar(tr("Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setIconSize(QSize(18, 18));
    m_runItem = new RunWorkspaceToolbarItem(this);
    connect(m_runItem, &QAction::triggered, m_controller, &EditorWindowController::runSelectedWorkspace);
    m_toolbar->addAction(m_runItem);
    // The run item is named on screen beside its symbol; the gear is a symbol alone.
    if (auto *run = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(m_runItem)))
        run->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    m_settingsItem = new SettingsToolbarItem(this);
    connect(m_settingsItem, &QAction::triggered, m_controller, &EditorWindowController::openSettings);
    m_toolbar->addAction(m_settingsItem);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_controller, &EditorWindowController::runItemChanged, this,
        &EditorWindow::updateRunWorkspaceToolbarItem);
    updateRunWorkspaceToolbarItem();
    addCommands();
    resize(762, 485);
    // The level first: changing a window's flags makes its native window again, which would
    // move a frame restored before it (by the decoration's offset, on every run).
    updateWindowLevel();
    restoreFrame();
    QuillaryDefaults::setting(QuillaryDefaultsKey::editorWindowAlwaysOnTop).onChange(this, [this](const QVariant &) {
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
    const bool onTop = QuillaryDefaults::boolValue(QuillaryDefaultsKey::editorWindowAlwaysOnTop);
    if (onTop == isAlwaysOnTop())
        return;
    // Changing a window's flags hides it: a shown window is shown again, where it was.
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        show();
}

void EditorWindow::updateRunWorkspaceToolbarItem()
{
    m_runItem->setKind(m_controller->runKind() == EditorWindowController::RunKind::finish
            ? RunWorkspaceToolbarItem::Kind::finish
            : RunWorkspaceToolbarItem::Kind::start);
    m_runItem->updateAppearance();
    m_runItem->setEnabled(m_controller->isRunEnabled());
    if (QWidget *run = m_toolbar->widgetForAction(m_runItem))
        run->setAccessibleName(m_runItem->accessibleName());
}

void EditorWindow::addCommands()
{
    // Anywhere in the window; a field that takes the key for itself (Ctrl+V in a text) keeps it.
    m_actions = new ActionCollection(this, Qt::WindowShortcut);
    // Ctrl+R is the toolbar's run item itself, so the key is off wherever the button is
    // (an archived workspace or a template cannot start).
    m_actions->addAction(m_runItem->objectName(), m_runItem, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    const auto paste = [this](int index) {
        return [this, index] {
            if (ResourceColumn *resources = m_splitView->resourceListColumn())
                resources->pasteProposedResource(index);
        };
    };
    m_actions->addAction(QStringLiteral("pasteResource"), tr("Paste Resource"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
        this, paste(0));
    m_actions->addAction(QStringLiteral("pasteSecondResource"), tr("Paste Second Resource"),
        ActionCollection::withAnyModifiers(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier), this, paste(1));
    m_actions->addAction(QStringLiteral("addWorkspace"), tr("New Workspace"), {QKeySequence(Qt::CTRL | Qt::Key_N)},
        this, [this] {
            if (WorkspaceColumn *workspaces = m_splitView->workspaceListColumn())
                workspaces->addWorkspace(false);
        });
    m_actions->addAction(QStringLiteral("addWorkspaceMenu"), tr("Add Workspace Menu"),
        ActionCollection::withAnyModifiers(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier), this, [this] {
            if (WorkspaceColumn *workspaces = m_splitView->workspaceListColumn())
                workspaces->toggleAddWorkspaceMenu();
        });
}

void EditorWindow::restoreFrame()
{
    const std::optional<QRectF> frame
        = UserDefaultsConversion::rectFromDictionary(defaults().value(rawValue(EditorDefaultsKey::editorWindowFrame)));
    // A frame left on a screen that is gone is not used, nor is none: the window opens in the
    // middle of the screen the user works on (the window system may put it anywhere, even
    // partly below the screen's edge).
    if (!frame || frame->width() < 1 || frame->height() < 1 || !WindowFrameManager::isOnSomeScreen(*frame)) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect centred(QPoint(), size().boundedTo(screen->availableGeometry().size()));
            centred.moveCenter(screen->availableGeometry().center());
            setGeometry(centred);
        }
    } else {
        setGeometry(frame->toAlignedRect());
    }
    fitOnScreen();
}

void EditorWindow::fitOnScreen()
{
    // Before the window is shown its frame is its client area; once shown, the window
    // system's decoration counts too.
    const QRect outer = isVisible() ? frameGeometry() : geometry();
    QScreen *screen = WindowFrameManager::screenContaining(QRectF(outer));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QMargins decoration(geometry().left() - outer.left(), geometry().top() - outer.top(),
        outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
    QRect fitted = outer;
    fitted.setSize(outer.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    if (fitted == outer)
        return;
    setGeometry(fitted.marginsRemoved(decoration));
}

void EditorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The decoration is known once the window system has framed the window: a window that
    // would reach over the screen's edge with it is moved in now.
    QTimer::singleShot(0, this, &EditorWindow::fitOnScreen);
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
