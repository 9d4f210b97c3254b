#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class OverlayWidget;
class QComboBox;
class QPushButton;

// The right-hand column of the editor: the pane of the selected element (the pane of the
// resource's kind, or the separator pane), bound to the element, cross-faded in over the pane
// before; below it the launch mode of a resource and a button that opens it.
//
// The selection owner sets element() (and workspace()); a new element (another id) loads its
// pane. While a pane is shown it follows element(): setting a copy of the same element, or a
// change of the element's launch mode reported by the store, hands the pane the element again.
// Panes are the editor's children and live exactly as long as they are shown. Main thread only.
class ElementEditor : public QWidget, public WorkspaceStoreDataChangeDelegate
{
    Q_OBJECT

public:
    explicit ElementEditor(WorkspaceStore &store, QWidget *parent = nullptr);
    ~ElementEditor() override;

    WorkspaceElementPointer element() const { return m_element.lock(); }
    // Held weakly. None changes nothing (the pane stays until removeOldPanes()).
    void setElement(const WorkspaceElementPointer &element);
    WorkspacePointer workspace() const { return m_workspace.lock(); }
    void setWorkspace(const WorkspacePointer &workspace) { m_workspace = workspace; }

    // Loads the pane of the current element again (also after a volume came or went).
    void reloadElementEditor();
    // Drops the panes below the current one, and the current one too when asked (then no
    // pane is current, and setting any element, the last one too, loads its pane); the
    // selection owner calls it with true when nothing is selected.
    void removeOldPanes(bool includingCurrent);
    // Opens the selected resource by hand: its target missing, the missing-resource alert.
    void runCurrentResource();

    // The panes in the container, the oldest first; the last is the current one.
    QList<QWidget *> panes() const;
    QWidget *currentPane() const { return m_previousView; }
    QWidget *containerView() const;
    QComboBox *launchMenuPopUpButton() const { return m_launchMenuPopUpButton; }

    // The cross-fade between panes: 0.3 seconds. Tests shorten it.
    std::chrono::milliseconds fadeAnimationDuration() const { return m_fadeAnimationDuration; }
    void setFadeAnimationDuration(std::chrono::milliseconds duration) { m_fadeAnimationDuration = duration; }
    // How a resource is opened by hand: the application object's action controller unless set.
    void setResourceRunner(std::function<void(const ActionPointer &)> runner) { m_runner = std::move(runner); }

    // The setting that turns the fades on (true unless set otherwise).
    static QString enableAnimationsKey() { return QStringLiteral("enableAnimations"); }

    // WorkspaceStoreDataChangeDelegate
    void workspaceStoreDidChange(WorkspaceStore &store, QObject *changed, const QString &key) override;

Q_SIGNALS:
    // A new pane was put up.
    void paneShown(QWidget *pane);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showPane(QWidget *pane);
    void bindCurrentPane();
    void reloadLaunchMenu();
    bool animationsEnabled() const;

    std::weak_ptr<WorkspaceElement> m_element;
    std::weak_ptr<Workspace> m_workspace;
    OverlayWidget *m_container = nullptr;
    QComboBox *m_launchMenuPopUpButton = nullptr;
    QPushButton *m_runButton = nullptr;
    QWidget *m_footer = nullptr;
    QPointer<QWidget> m_currentElementObject;
    QPointer<QWidget> m_previousView;
    std::chrono::milliseconds m_fadeAnimationDuration {300};
    std::function<void(const ActionPointer &)> m_runner;
};
