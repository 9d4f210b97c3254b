#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;

// One row of a searchable popover menu. An item carries no layout: it names the kind of row
// that shows it (cellIdentifier()), and the menu decides by its kind() how choosing it
// behaves. Items are made by a menu's owner for each showing and dropped with it; they are
// main-thread objects held by std::shared_ptr, and tell the rows that show them about every
// change through changed().
class PopoverMenuItem : public QObject
{
    Q_OBJECT

public:
    enum class Kind {
        text,              // a command row; the only kind search returns
        subMenu,           // opens a level below; Right arrow chooses it
        back,              // first row of a level below; goes back up
        label,             // an unselectable line of information
        separator,         // a divider line
        newWorkspace,      // the rows of an add-workspace menu
        newTemplate,
        templates,
        workspaceListMode, // a row of a list-mode chooser, with its key hint
        action,            // a menu action standing in a popover menu
    };

    // The identifiers of the kinds of row the views draw.
    static QString itemCell() { return QStringLiteral("Item"); }
    static QString subMenuCell() { return QStringLiteral("Submenu"); }
    static QString backCell() { return QStringLiteral("Back"); }
    static QString labelCell() { return QStringLiteral("Label"); }
    static QString separatorCell() { return QStringLiteral("Separator"); }
    static QString newWorkspaceCell() { return QStringLiteral("NewWorkspacePopoverMenuItem"); }
    static QString newTemplateCell() { return QStringLiteral("NewTemplatePopoverMenuItem"); }
    static QString templatesCell() { return QStringLiteral("TemplatesPopoverMenuItem"); }
    static QString workspaceListModeCell() { return QStringLiteral("WorkspaceListMode"); }

    ~PopoverMenuItem() override;

    virtual Kind kind() const = 0;

    virtual QString title() const { return m_title; }
    void setTitle(const QString &title);
    virtual QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Run when the row is chosen; none does nothing.
    virtual std::function<void()> onClick() const { return m_onClick; }
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }
    virtual QString cellIdentifier() const { return m_cellIdentifier; }
    // Whether the row can be selected, moved to with the keyboard and chosen.
    virtual bool canBeSelected() const { return m_canBeSelected; }
    bool isLoading() const { return m_isLoading; }

    // Asks the item to replace its image with one made by `generate` off the main thread.
    // Only text items do; every other kind ignores it.
    virtual void updateImage(std::function<QImage()> generate);

    // Whether choosing the row closes the menu before its action runs.
    bool dismissesMenu() const { return kind() == Kind::text || kind() == Kind::workspaceListMode; }

Q_SIGNALS:
    // Any field the row shows changed.
    void changed();

protected:
    PopoverMenuItem(QString cellIdentifier, bool canBeSelected, QString title = {});

    void setCellIdentifier(const QString &identifier);
    void setCanBeSelected(bool canBeSelected);
    void setIsLoading(bool isLoading);

private:
    QString m_title;
    QImage m_image;
    std::function<void()> m_onClick;
    QString m_cellIdentifier;
    bool m_canBeSelected = true;
    bool m_isLoading = false;
};

using PopoverMenuItemPointer = std::shared_ptr<PopoverMenuItem>;

// A command row: image, title and an optional text at its trailing end (a key hint, or a
// badge naming the section a search result comes from).
class TextPopoverMenuItem final : public PopoverMenuItem, public std::enable_shared_from_this<TextPopoverMenuItem>
{
    Q_OBJECT

public:
    TextPopoverMenuItem(const QString &title, const QImage &image, std::function<void()> onClick);

    Kind kind() const override { return Kind::text; }

    std::optional<QString> shortcut() const { return m_shortcut; }
    void setShortcut(std::optional<QString> shortcut);
    bool showsShortcutBadge() const { return m_showsShortcutBadge; }
    void setShowsShortcutBadge(bool showsBadge);
    using PopoverMenuItem::setIsLoading;

    // A new row with the same title, image, action and loading state. With a section title,
    // the copy shows that title (two spaces on each side) as a badge; without one it keeps this
    // row's text, shown plainly.
    std::shared_ptr<TextPopoverMenuItem> copy(const std::optional<QString> &sectionTitle = std::nullopt) const;

    // Clears the image and shows the row loading at once; `generate` then runs on the global
    // pool, and its image (which may be null) is set on the main thread, loading ended. An item
    // gone by then is left alone, never kept alive for it.
    void updateImage(std::function<QImage()> generate) override;

private:
    std::optional<QString> m_shortcut;
    bool m_showsShortcutBadge = false;
};

using TextPopoverMenuItemPointer = std::shared_ptr<TextPopoverMenuItem>;

// A row that opens a level below; its action (the owner's) shows that level.
class SubMenuMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    SubMenuMenuItem(const QString &title, std::function<void()> onClick);
    Kind kind() const override { return Kind::subMenu; }
};

// The first row of a level below, made by the menu itself, showing the level's back title.
class BackMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    BackMenuItem();
    Kind kind() const override { return Kind::back; }
    QImage image() const override { return {}; }
};

// An unselectable line of information, for instance the hint of an empty level. With the
// settable form, every field may change.
class LabelMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    explicit LabelMenuItem(const QString &title);
    // The settable form: empty title, label cell, not selectable.
    LabelMenuItem();
    Kind kind() const override { return Kind::label; }
    using PopoverMenuItem::setCanBeSelected;
    using PopoverMenuItem::setCellIdentifier;
};

// A divider row.
class SeparatorPopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    SeparatorPopoverMenuItem();
    Kind kind() const override { return Kind::separator; }
    std::function<void()> onClick() const override { return {}; }
    using PopoverMenuItem::setCanBeSelected;
};

// "New Workspace", the first row of an add-workspace menu.
class NewWorkspacePopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    explicit NewWorkspacePopoverMenuItem(std::function<void()> onClick);
    Kind kind() const override { return Kind::newWorkspace; }
    using PopoverMenuItem::setCanBeSelected;
    using PopoverMenuItem::setCellIdentifier;
};

// The unselectable header "Templates" of an add-workspace menu.
class TemplatesPopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    TemplatesPopoverMenuItem();
    Kind kind() const override { return Kind::templates; }
    using PopoverMenuItem::setCanBeSelected;
    using PopoverMenuItem::setCellIdentifier;
};

// One template of an add-workspace menu: its name and icon.
class NewTemplatePopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    NewTemplatePopoverMenuItem(const QString &title, const QImage &image, std::function<void()> onClick);
    Kind kind() const override { return Kind::newTemplate; }
    using PopoverMenuItem::setCanBeSelected;
    using PopoverMenuItem::setCellIdentifier;
};

// A row of a list-mode chooser, with the key hint of its mode.
class WorkspaceListModePopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    WorkspaceListModePopoverMenuItem(const QString &title, const QString &modeShortcut, std::function<void()> onClick);
    Kind kind() const override { return Kind::workspaceListMode; }
    QString modeShortcut() const { return m_modeShortcut; }
    void setModeShortcut(const QString &modeShortcut);
    using PopoverMenuItem::setCanBeSelected;

private:
    QString m_modeShortcut;
};

// A menu action standing in a popover menu: its own text and icon; a separator action is an
// unselectable divider, an action without text a divider that can still be chosen; choosing
// it triggers the action while it exists.
class ActionPopoverMenuItem final : public PopoverMenuItem
{
    Q_OBJECT

public:
    explicit ActionPopoverMenuItem(QAction *action);
    Kind kind() const override { return Kind::action; }
    QString title() const override;
    QImage image() const override;
    std::function<void()> onClick() const override;
    QString cellIdentifier() const override;
    bool canBeSelected() const override;

private:
    QPointer<QAction> m_action;
};
