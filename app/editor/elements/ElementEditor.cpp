/*
 * Shows the pane that fits the selected element and keeps it bound to that element, with a footer
 * for the launch mode of an Action. setElement() either builds a pane through
 * reloadElementEditor() and showPane(), or hands the element to the pane at hand through
 * bindCurrentPane(). Two weak pointers carry the state: m_currentElementObject is the pane that
 * gets bound, and m_previousView is the pane on screen, from which the next one fades. During
 * showPane() they name different panes, so the order of its steps matters. removeOldPanes() finds
 * the panes to drop by their place before m_previousView in the container's child list.
 */
#include "app/editor/elements/ElementEditor.h"

#include "app/core/ActionController.h"
#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/editor/elements/ElementValueTransformers.h"
#include "app/editor/panes/ApplicationPanes.h"
#include "app/editor/panes/PaneFactory.h"
#include "app/editor/panes/ResourcePane.h"
#include "app/model/Separator.h"
#include "platform/Async.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A name the table does not hold gives an empty value, just as an element of another kind does.
QVariant transformed(const QString &transformerName, const WorkspaceElementPointer &element)
{
    const std::shared_ptr<ValueTransformer> transformer = ElementValueTransformers::named(transformerName);
    return transformer ? transformer->transformedValue(ElementValueTransformers::objectValue(element.get()))
                       : QVariant();
}

} // namespace

ElementEditor::ElementEditor(WorkspaceStore &store, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("elementEditor"));
    setAccessibleName(tr("Element editor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container = new OverlayWidget(this);
    m_container->setObjectName(QStringLiteral("containerView"));
    m_container->setAccessibleName(tr("Element pane"));
    m_container->setMinimumSize(260, 320);
    layout->addWidget(m_container, 1);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("launchArea"));
    auto *footer = new QHBoxLayout(m_footer);
    m_launchMenuPopUpButton = new QComboBox(m_footer);
    m_launchMenuPopUpButton->setObjectName(QStringLiteral("launchMenuPopUpButton"));
    m_launchMenuPopUpButton->setAccessibleName(tr("Launch"));
    // A pop-up's own accessible name is its choice: a label related to it (a sibling whose
    // buddy it is) tells a screen reader what the choice is for. The footer shows no label.
    auto *launchLabel = new QLabel(tr("Launch"), m_footer);
    launchLabel->setObjectName(QStringLiteral("launchMenuLabel"));
    launchLabel->setBuddy(m_launchMenuPopUpButton);
    launchLabel->hide();
    // In the order of Action::Launch.
    m_launchMenuPopUpButton->addItem(tr("Open Manually"));
    m_launchMenuPopUpButton->addItem(tr("Open on Start"));
    m_launchMenuPopUpButton->addItem(tr("Open on Finish"));
    // activated comes only from a user's choice, so the setCurrentIndex() in reloadLaunchMenu()
    // does not write a launch mode back into the element.
    connect(m_launchMenuPopUpButton, &QComboBox::activated, this, [this](int index) {
        const auto action = std::dynamic_pointer_cast<Action>(element());
        if (const std::optional<Action::Launch> launch = Action::launchFromRawValue(index); action && launch)
            action->setLaunch(*launch);
    });
    m_runButton = new QPushButton(tr("Open"), m_footer);
    m_runButton->setObjectName(QStringLiteral("runResourceButton"));
    m_runButton->setAccessibleName(tr("Open the resource"));
    connect(m_runButton, &QPushButton::clicked, this, &ElementEditor::runCurrentResource);
    footer->addWidget(m_launchMenuPopUpButton, 1);
    footer->addWidget(m_runButton);
    layout->addWidget(m_footer);
    m_footer->hide();

    store.dataChangeDelegates().add(static_cast<WorkspaceStoreDataChangeDelegate *>(this));
}

ElementEditor::~ElementEditor() = default;

QWidget *ElementEditor::containerView() const
{
    return m_container;
}

// Only direct children count: a pane's own inner widgets would otherwise upset the positions that
// removeOldPanes() works with.
QList<QWidget *> ElementEditor::panes() const
{
    return m_container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void ElementEditor::setElement(const WorkspaceElementPointer &element)
{
    // Locked before m_element is overwritten, since the ids are compared below. If the old element
    // is already destroyed, the new one counts as different and gets a new pane.
    const WorkspaceElementPointer old = m_element.lock();
    m_element = element;
    if (!element)
        return;
    // No pane on screen (the selection went empty and took it away): even the element shown
    // last needs its pane again.
    if (!old || old->id() != element->id() || !m_previousView) {
        reloadElementEditor();
        return;
    }
    // The same element (perhaps a copy of it): the pane follows.
    bindCurrentPane();
}

// When the element is gone or no pane can be made for it, the method returns before showPane(), so
// the pane on screen stays as it is.
void ElementEditor::reloadElementEditor()
{
    const WorkspaceElementPointer element = m_element.lock();
    if (!element)
        return;
    QWidget *pane = nullptr;
    if (const auto *action = qobject_cast<Action *>(element.get())) {
        pane = PaneFactory::makeResourcePane(action->type() ? action->type()->paneIdentifier() : QString());
    } else if (qobject_cast<Separator *>(element.get())) {
        pane = new SeparatorPane;
    }
    if (!pane)
        return;
    showPane(pane);
}

void ElementEditor::showPane(QWidget *pane)
{
    // The pane before keeps what it showed while it fades out; only the new one follows.
    m_currentElementObject = pane;
    // Bound before it is parented and shown, so that the pane appears already filled.
    bindCurrentPane();
    pane->setParent(m_container);
    pane->setGeometry(m_container->rect());
    if (animationsEnabled()) {
        // Made transparent before show(), or the pane would flash at full strength before its fade
        // begins.
        PaneAlpha::setAlpha(pane, 0.0);
        if (m_previousView) {
            // By the time this callback runs, m_previousView names the pane that is current then.
            // After quick changes from A to B to C, the end of A's fade therefore drops both A and
            // B and leaves C.
            PaneAlpha::animateAlpha(m_previousView, 0.0, m_fadeAnimationDuration,
                platform::whileAlive(this, [this] { removeOldPanes(false); }));
        }
        pane->show();
        // Puts the new pane above the one fading out and keeps it last among the container's
        // children, where removeOldPanes(false) spares it.
        pane->raise();
        PaneAlpha::animateAlpha(pane, 1.0, m_fadeAnimationDuration);
    } else {
        removeOldPanes(true);
        pane->show();
        pane->raise();
    }
    // Moves on only now, because the fade-out and the removal above still need the pane before.
    m_previousView = pane;
    // bindCurrentPane() has already called this, but for a first pane m_previousView was still
    // null then and the footer stayed hidden. This second call shows it.
    reloadLaunchMenu();
    Q_EMIT paneShown(pane);
}

// Each pane type asks for the element through the transformer of its own kind, which gives an
// empty value for an element of the other kind.
void ElementEditor::bindCurrentPane()
{
    const WorkspaceElementPointer element = m_element.lock();
    if (auto *resourcePane = qobject_cast<ResourcePane *>(m_currentElementObject.data())) {
        const QVariant value = transformed(QStringLiteral("WorkspaceElementToActionTransformer"), element);
        resourcePane->setAction(ElementValueTransformers::objectAs<Action>(value));
    } else if (auto *separatorPane = qobject_cast<SeparatorPane *>(m_currentElementObject.data())) {
        const QVariant value = transformed(QStringLiteral("WorkspaceElementToSeparatorTransformer"), element);
        separatorPane->setSeparator(ElementValueTransformers::objectAs<Separator>(value));
    }
    reloadLaunchMenu();
}

// The footer needs both an Action and a pane on screen. A Separator, or an Action whose pane was
// taken away, hides it.
void ElementEditor::reloadLaunchMenu()
{
    const auto action = std::dynamic_pointer_cast<Action>(m_element.lock());
    m_footer->setVisible(action != nullptr && !m_previousView.isNull());
    if (action)
        m_launchMenuPopUpButton->setCurrentIndex(int(action->launch()));
}

void ElementEditor::removeOldPanes(bool includingCurrent)
{
    if (!m_previousView)
        return;
    // A snapshot of the children: taking panes out of the container below does not shift the
    // positions in this list.
    const QList<QWidget *> shown = panes();
    const qsizetype index = shown.indexOf(m_previousView.data());
    if (index < 0)
        return;
    // With panes A, B and C, and C current, the index is 2: the count is 2 without the current
    // pane (A and B go) and 3 with it.
    const qsizetype count = index + (includingCurrent ? 1 : 0);
    for (qsizetype i = 0; i < count; ++i) {
        QWidget *pane = shown.at(i);
        pane->hide();
        // Unparenting takes the pane out of panes() at once, while deleteLater() lets a call still
        // running inside the pane return first.
        pane->setParent(nullptr);
        pane->deleteLater();
    }
    if (includingCurrent) {
        // Nothing is shown now: the next element, whichever it is, loads its pane, and no
        // later fade counts a pane that is gone as the current one.
        m_previousView = nullptr;
        m_currentElementObject = nullptr;
        m_footer->hide();
    }
}

void ElementEditor::runCurrentResource()
{
    const auto action = std::dynamic_pointer_cast<Action>(m_element.lock());
    if (!action)
        return;
    if (m_runner) {
        m_runner(action);
        return;
    }
    App::shared().actionController().runResource(action);
}

// Reacts only to the "launch" key of the selected Action. Changes to other keys, to other elements
// or to a Separator are ignored, so they do not bind the pane again.
void ElementEditor::workspaceStoreDidChange(WorkspaceStore &, QObject *changed, const QString &key)
{
    const WorkspaceElementPointer element = m_element.lock();
    if (!element || changed != element.get() || !qobject_cast<Action *>(changed) || key != QLatin1String("launch"))
        return;
    bindCurrentPane();
}

void ElementEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A fade that did not finish leaves the panes below the current one: they go, the current
    // one stays, fully shown, for when the editor comes back.
    if (panes().size() >= 2) {
        removeOldPanes(false);
        PaneAlpha::setAlpha(m_previousView, 1.0);
    }
}

// Read again for each new pane, so a changed setting takes effect at the next one without a
// restart.
bool ElementEditor::animationsEnabled() const
{
    return QuillaryDefaults::boolValue(QuillaryDefaultsKey::enableAnimations);
}
