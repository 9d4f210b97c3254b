#pragma once

#include "app/editor/panes/ResourcePane.h"
#include "app/model/Separator.h"
#include "framework/controls/DraggableImageView.h"

#include <QPointer>

class OverlayWidget;
class PathControl;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;


// The pane of an application resource: the application's icon and name, a drop well while none
// is chosen, a warning when it is gone; the application is dropped on the well or chosen in a
// file dialog on the desktop's application folders. Behind "Options" a folder for the
// application to open, shown in a path control that takes dropped folders and whose
// components move the folder up.
class ApplicationPane final : public ResourcePane, public DraggableImageViewDelegate
{
    Q_OBJECT

public:
    explicit ApplicationPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("ApplicationAction"); }

    // The folder to open, as the pane offers it; writing it writes the kind's (none clears it).
    std::optional<QString> path() const { return m_path; }
    void setPath(const std::optional<QString> &path);

    void showAdvancedOptions();
    void hideAdvancedOptions();

    bool canAcceptDrop(DraggableImageView *imageView, const QDropEvent &drag) override;
    void performDrop(DraggableImageView *imageView, const QMimeData *mimeData) override;
    void imageViewClicked(DraggableImageView *imageView) override;

protected:
    void actionDidChange() override;

private:
    void reloadPath();
    void reloadAdvancedButton();
    void reloadApplication();
    void showDropArea();
    void showApplication();
    void showUnavailableApplication(const QString &path);
    void revealApplication();
    void didChooseApplication(const QString &path);
    void takeChosenApplication(const QString &path);
    void loadIcon();
    void takeDroppedFolder(const QMimeData *data);

    std::optional<QString> m_path;
    OverlayWidget *m_imageArea = nullptr;
    PaneImageView *m_iconView = nullptr;
    DraggableImageView *m_dropWell = nullptr;
    QLabel *m_nameField = nullptr;
    QLabel *m_dropText = nullptr;
    QFrame *m_invalidBox = nullptr;
    QLabel *m_invalidText = nullptr;
    QPushButton *m_advancedButton = nullptr;
    QLabel *m_directoryLabel = nullptr;
    PathControl *m_pathControl = nullptr;
    QPushButton *m_chooseFolderButton = nullptr;
    QAction *m_revealItem = nullptr;
};

// The pane of an e-mail resource: a drop well for a message dragged out of a mail program;
// once a message is stored, its title and image.
class EmailPane final : public ResourcePane, public DraggableImageViewDelegate
{
    Q_OBJECT

public:
    explicit EmailPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("EmailAction"); }

    bool canAcceptDrop(DraggableImageView *imageView, const QDropEvent &drag) override;
    void performDrop(DraggableImageView *imageView, const QMimeData *mimeData) override;
    void imageViewClicked(DraggableImageView *) override { }

protected:
    void actionDidChange() override;

private:
    void updateEmailState();
    void showDroppedEmail();
    void loadImage();

    OverlayWidget *m_imageArea = nullptr;
    PaneImageView *m_emailImage = nullptr;
    DraggableImageView *m_dropWell = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_dropLabel = nullptr;
};

// The pane of a plug-in action resource: the plug-in's icon and action name, a warning when
// the plug-in is gone, revealing it, and having it edit the resource's configuration. A
// resource without a plug-in gets the first installed one.
class PluginActionPane final : public ResourcePane
{
    Q_OBJECT

public:
    explicit PluginActionPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("ActionResource"); }

    void editConfiguration();
    void reveal();
    // What the pane says while no plug-in is installed: none offers actions, and how to
    // install one (into the data folder's plug-ins folder).
    static QString noPluginsText();

protected:
    void actionDidChange() override;

private:
    void updateApplicationState();
    void showNoApplication();
    void showApplication();
    void showMissingApplication(const QString &path);

    PaneImageView *m_iconView = nullptr;
    QLabel *m_nameField = nullptr;
    QFrame *m_invalidBox = nullptr;
    QLabel *m_invalidText = nullptr;
    QLabel *m_noPluginsText = nullptr;
    QPushButton *m_editButton = nullptr;
    QAction *m_revealItem = nullptr;
};

// The pane of a shortcut resource: the shortcut's name (chosen from the user's shortcuts) and
// icon, a message when the shortcuts tool or the shortcut is missing (checked off the main
// thread each time), and behind "Options" what the shortcut gets as input: nothing, the
// workspace's identifier, or a file.
class ShortcutPane final : public ResourcePane
{
    Q_OBJECT

public:
    explicit ShortcutPane(QWidget *parent = nullptr);
    QString paneIdentifier() const override { return QStringLiteral("ShortcutResource"); }

    // The input choices, in the order of the input menu.
    enum InputItem { noInput = 0, workspaceID = 1, file = 2 };
    void chooseInput(InputItem item);
    // Takes the shortcut name (none: clears it).
    void selectShortcut(const std::optional<QString> &name);
    void showAdvancedOptions();
    void hideAdvancedOptions();
    // The checks started and not yet answered.
    int runningChecks() const { return m_runningChecks; }

protected:
    void actionDidChange() override;

private:
    void reloadShortcut();
    void loadIcon();
    void selectInputItem();
    void hidePathControl();
    void showPathControl();
    void showMessage(const QString &message);
    void takeInputFile(const QString &path);
    void rebuildShortcutMenu();

    OverlayWidget *m_imageArea = nullptr;
    PaneImageView *m_iconView = nullptr;
    QProgressBar *m_refreshIndicator = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_chooseButton = nullptr;
    QFrame *m_messageBox = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_advancedButton = nullptr;
    QLabel *m_inputPathLabel = nullptr;
    QComboBox *m_inputPopUpButton = nullptr;
    PathControl *m_pathControl = nullptr;
    QPushButton *m_chooseFileButton = nullptr;
    int m_runningChecks = 0;
    bool m_updatingInput = false;
};

// The pane of a separator: its title.
class SeparatorPane final : public QWidget
{
    Q_OBJECT

public:
    explicit SeparatorPane(QWidget *parent = nullptr);

    Separator *separator() const { return m_separator; }
    void setSeparator(Separator *separator);

private:
    QPointer<Separator> m_separator;
    QLineEdit *m_titleTextField = nullptr;
};
