/*
 * Keeps the state behind popover rows and reports changes to it through changed(). Constructors
 * set the row's cell identifier and whether it can be selected; most setters compare first, so an
 * equal value emits nothing. A text item can have its image made on another thread, showing as
 * loading meanwhile. An action item instead reads its title and image from its QAction when asked
 * and forwards that action's change signal.
 */
#include "framework/foundation/PopoverMenuItem.h"

#include "platform/Async.h"

#include <QAction>
#include <QIcon>

PopoverMenuItem::PopoverMenuItem(QString cellIdentifier, bool canBeSelected, QString title)
    : m_title(std::move(title))
    , m_cellIdentifier(std::move(cellIdentifier))
    , m_canBeSelected(canBeSelected)
{
}

PopoverMenuItem::~PopoverMenuItem() = default;

void PopoverMenuItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void PopoverMenuItem::setImage(const QImage &image)
{
    // There is no equality check as in setTitle, since comparing two QImages can mean comparing
    // their pixels; an equal image still emits changed().
    m_image = image;
    Q_EMIT changed();
}

void PopoverMenuItem::setCellIdentifier(const QString &identifier)
{
    if (m_cellIdentifier == identifier)
        return;
    m_cellIdentifier = identifier;
    Q_EMIT changed();
}

void PopoverMenuItem::setCanBeSelected(bool canBeSelected)
{
    if (m_canBeSelected == canBeSelected)
        return;
    m_canBeSelected = canBeSelected;
    Q_EMIT changed();
}

void PopoverMenuItem::setIsLoading(bool isLoading)
{
    if (m_isLoading == isLoading)
        return;
    m_isLoading = isLoading;
    Q_EMIT changed();
}

void PopoverMenuItem::updateImage(std::function<QImage()>)
{
}

TextPopoverMenuItem::TextPopoverMenuItem(const QString &title, const QImage &image, std::function<void()> onClick)
    : PopoverMenuItem(itemCell(), true, title)
{
    PopoverMenuItem::setImage(image);
    setOnClick(std::move(onClick));
}

void TextPopoverMenuItem::setShortcut(std::optional<QString> shortcut)
{
    // No shortcut and an empty one compare unequal, so going from none to an empty text emits
    // changed().
    if (m_shortcut == shortcut)
        return;
    m_shortcut = std::move(shortcut);
    Q_EMIT changed();
}

void TextPopoverMenuItem::setShowsShortcutBadge(bool showsBadge)
{
    if (m_showsShortcutBadge == showsBadge)
        return;
    m_showsShortcutBadge = showsBadge;
    Q_EMIT changed();
}

std::shared_ptr<TextPopoverMenuItem> TextPopoverMenuItem::copy(const std::optional<QString> &sectionTitle) const
{
    auto copied = std::make_shared<TextPopoverMenuItem>(title(), image(), onClick());
    copied->setIsLoading(isLoading());
    if (sectionTitle) {
        // Written without the setters, as nobody can be connected to the new row yet. Copying a
        // row badged "Tools" without a section keeps its padded text but drops the badge.
        copied->m_shortcut = QStringLiteral("  ") + *sectionTitle + QStringLiteral("  ");
        copied->m_showsShortcutBadge = true;
    } else {
        copied->m_shortcut = m_shortcut;
        copied->m_showsShortcutBadge = false;
    }
    return copied;
}

void TextPopoverMenuItem::updateImage(std::function<QImage()> generate)
{
    setIsLoading(true);
    setImage({});
    if (weak_from_this().expired()) {
        // Not held by a shared pointer: nobody could be told about the image.
        setIsLoading(false);
        return;
    }
    // The task owns the generator and touches nothing of the item. An empty generator yields a
    // null image, where calling it would throw. The callback holds a raw this, so it depends on
    // the context argument to be dropped once the item is gone.
    platform::onFinished(platform::runAsync([generate = std::move(generate)] { return generate ? generate() : QImage(); }),
        this, [this](const QImage &image) {
            // The image goes in first, so a listener told that loading ended already finds it.
            setImage(image);
            setIsLoading(false);
        });
}

SubMenuMenuItem::SubMenuMenuItem(const QString &title, std::function<void()> onClick)
    : PopoverMenuItem(subMenuCell(), true, title)
{
    setOnClick(std::move(onClick));
}

BackMenuItem::BackMenuItem()
    : PopoverMenuItem(backCell(), true)
{
}

LabelMenuItem::LabelMenuItem(const QString &title)
    : PopoverMenuItem(labelCell(), false, title)
{
}

LabelMenuItem::LabelMenuItem()
    : PopoverMenuItem(labelCell(), false)
{
}

SeparatorPopoverMenuItem::SeparatorPopoverMenuItem()
    : PopoverMenuItem(separatorCell(), false)
{
}

NewWorkspacePopoverMenuItem::NewWorkspacePopoverMenuItem(std::function<void()> onClick)
    : PopoverMenuItem(newWorkspaceCell(), true, tr("New Workspace"))
{
    setOnClick(std::move(onClick));
}

TemplatesPopoverMenuItem::TemplatesPopoverMenuItem()
    : PopoverMenuItem(templatesCell(), false, tr("Templates"))
{
}

NewTemplatePopoverMenuItem::NewTemplatePopoverMenuItem(
    const QString &title, const QImage &image, std::function<void()> onClick)
    : PopoverMenuItem(newTemplateCell(), true, title)
{
    setImage(image);
    setOnClick(std::move(onClick));
}

WorkspaceListModePopoverMenuItem::WorkspaceListModePopoverMenuItem(
    const QString &title, const QString &modeShortcut, std::function<void()> onClick)
    : PopoverMenuItem(workspaceListModeCell(), true, title)
    , m_modeShortcut(modeShortcut)
{
    setOnClick(std::move(onClick));
}

void WorkspaceListModePopoverMenuItem::setModeShortcut(const QString &modeShortcut)
{
    if (m_modeShortcut == modeShortcut)
        return;
    m_modeShortcut = modeShortcut;
    Q_EMIT changed();
}

ActionPopoverMenuItem::ActionPopoverMenuItem(QAction *action)
    : PopoverMenuItem(itemCell(), true)
    , m_action(action)
{
    // A null action is accepted: the title is then empty, so the row shows as a separator.
    if (action)
        connect(action, &QAction::changed, this, &PopoverMenuItem::changed);
}

QString ActionPopoverMenuItem::title() const
{
    return m_action ? m_action->text() : QString();
}

QImage ActionPopoverMenuItem::image() const
{
    if (!m_action || m_action->icon().isNull())
        return {};
    return m_action->icon().pixmap(QSize(16, 16)).toImage();
}

std::function<void()> ActionPopoverMenuItem::onClick() const
{
    // The closure holds its own QPointer and not the item, so it may outlive the row; once the
    // action is destroyed, calling it does nothing.
    return [action = m_action] {
        if (action)
            action->trigger();
    };
}

QString ActionPopoverMenuItem::cellIdentifier() const
{
    // Depends on the text alone, while canBeSelected() asks the action: a separator action with
    // the text "Recent" gets the item cell yet cannot be selected.
    return title().isEmpty() ? separatorCell() : itemCell();
}

bool ActionPopoverMenuItem::canBeSelected() const
{
    return !(m_action && m_action->isSeparator());
}
