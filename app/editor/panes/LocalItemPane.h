#pragma once

#include "app/editor/panes/ApplicationMenu.h"
#include "app/editor/panes/ResourcePane.h"
#include "framework/controls/DraggableImageView.h"

class OverlayWidget;
class QFrame;
class QPushButton;

// The panes of the kinds that keep one local item through a path bookmark: a file, a folder
// and a terminal's folder. Each shows a drop well while the resource has no item, else the
// item's image and name, with a warning box and the last known path when the item is gone;
// it takes an item dropped on the well or chosen in a file dialog (clicking the well), renames
// a resource that still carries the kind's default name after it, and reveals or opens the
// item. The file and folder panes add, behind an "Options" toggle, the menu of the
// applications that can open the item.
class LocalItemPane : public ResourcePane, public DraggableImageViewDelegate, public ApplicationMenuDelegate
{
    Q_OBJECT

public:
    // The big and small sides of the image, with the options hidden and shown.
    static constexpr int imageSide = 125;
    static constexpr int smallImageSide = 100;

    // Takes the item at the URL into the resource (none: nothing happens).
    void takeItem(const std::optional<QUrl> &url);

    void showAdvancedOptions();
    void hideAdvancedOptions();

    // DraggableImageViewDelegate
    bool canAcceptDrop(DraggableImageView *imageView, const QDropEvent &drag) override;
    void performDrop(DraggableImageView *imageView, const QMimeData *mimeData) override;
    void imageViewClicked(DraggableImageView *imageView) override;
    // ApplicationMenuDelegate
    void didSelect(const std::optional<Application> &application) override;

    // For tests and views: the parts by role.
    OverlayWidget *imageArea() const { return m_imageArea; }

protected:
    struct Outlets
    {
        QString imageView;
        QString nameField;
        QString dropWell;
        // Empty: the pane has no open-with menu.
        QString openWithLabel;
    };
    LocalItemPane(const Outlets &outlets, QWidget *parent);

    void actionDidChange() override;

    // The kind, through the pane's own kind type.
    virtual bool hasKind() const = 0;
    virtual QString itemPath() const = 0;
    virtual bool hasPathBookmark() const = 0;
    virtual QString lastAvailablePath() const = 0;
    virtual void setItemPath(const QString &path) = 0;
    virtual QString unavailableFormat() const = 0;
    virtual PaneEnvironment::FileChoice fileChoice() const = 0;
    // Whether a chosen path may be taken; may tell the user why not.
    virtual bool acceptsChosenPath(const QString &path) { Q_UNUSED(path); return true; }
    virtual QString nameFor(const QUrl &url) const = 0;
    virtual void reveal() = 0;
    // The menu: the chosen application, and filling the menu for the item (false: it could
    // not be filled, and is left as it was).
    virtual std::optional<Application> chosenApplication() const { return std::nullopt; }
    virtual void setChosenApplication(const std::optional<Application> &application) { Q_UNUSED(application); }
    virtual bool fillApplicationMenu(ApplicationMenu &menu, const QUrl &itemURL)
    {
        Q_UNUSED(menu);
        Q_UNUSED(itemURL);
        return false;
    }
    // Runs after the state was derived: parts of a pane's own.
    virtual void didUpdateState() { }

    void updateState();
    void reloadApplicationMenu();
    void updateAdvancedButton();
    void showChosenItem();
    void loadItemImage(bool force);
    void animateImageSide(int side);

    QFrame *m_invalidBox = nullptr;
    QLabel *m_invalidText = nullptr;
    OverlayWidget *m_imageArea = nullptr;
    PaneImageView *m_imageView = nullptr;
    DraggableImageView *m_dropWell = nullptr;
    QLabel *m_nameField = nullptr;
    QLabel *m_dropText = nullptr;
    QPushButton *m_advancedButton = nullptr;
    OpenWithRow m_openWith;
    QAction *m_revealItem = nullptr;
    QWidget *m_extraArea = nullptr;
};

class FilePane final : public LocalItemPane
{
    Q_OBJECT

public:
    explicit FilePane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("FileAction"); }

protected:
    bool hasKind() const override;
    QString itemPath() const override;
    bool hasPathBookmark() const override;
    QString lastAvailablePath() const override;
    void setItemPath(const QString &path) override;
    QString unavailableFormat() const override;
    PaneEnvironment::FileChoice fileChoice() const override;
    bool acceptsChosenPath(const QString &path) override;
    QString nameFor(const QUrl &url) const override;
    void reveal() override;
    std::optional<Application> chosenApplication() const override;
    void setChosenApplication(const std::optional<Application> &application) override;
    bool fillApplicationMenu(ApplicationMenu &menu, const QUrl &itemURL) override;
};

class FolderPane final : public LocalItemPane
{
    Q_OBJECT

public:
    explicit FolderPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("FolderAction"); }

protected:
    bool hasKind() const override;
    QString itemPath() const override;
    bool hasPathBookmark() const override;
    QString lastAvailablePath() const override;
    void setItemPath(const QString &path) override;
    QString unavailableFormat() const override;
    PaneEnvironment::FileChoice fileChoice() const override;
    QString nameFor(const QUrl &url) const override;
    void reveal() override;
    std::optional<Application> chosenApplication() const override;
    void setChosenApplication(const std::optional<Application> &application) override;
    bool fillApplicationMenu(ApplicationMenu &menu, const QUrl &itemURL) override;
};

// The terminal's folder. The terminal itself is the program's setting (shared by every
// terminal resource), shown here and chosen in the settings.
class TerminalDirectoryPane final : public LocalItemPane
{
    Q_OBJECT

public:
    explicit TerminalDirectoryPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("TerminalDirectoryAction"); }

protected:
    bool hasKind() const override;
    QString itemPath() const override;
    bool hasPathBookmark() const override;
    QString lastAvailablePath() const override;
    void setItemPath(const QString &path) override;
    QString unavailableFormat() const override;
    PaneEnvironment::FileChoice fileChoice() const override;
    QString nameFor(const QUrl &url) const override;
    void reveal() override;
    void didUpdateState() override;

private:
    QLabel *m_terminalLabel = nullptr;
};
