#pragma once

#include "app/model/ActionType.h"
#include "app/model/Application.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class Action;
class QObject;
class QWidget;

// What the editor panes ask of the rest of the program, in one place: the preview controller,
// the file dialogs, the file manager, alerts, the editor's resource list and the plug-in runner.
// Each is a function the program fills with its own service and tests replace; the panes never
// reach the services another way. Main thread only.
struct PaneEnvironment
{
    using ImageCompletion = std::function<void(std::optional<QImage>)>;

    // What a file dialog is asked to offer.
    struct FileChoice
    {
        enum class Mode { file, folder };
        Mode mode = Mode::file;
        QString title;
        // Where the dialog starts; empty: the folder where the user chose last, else the home
        // folder (never the program's working folder).
        QString startFolder;
        // Name filters ("Applications (*.desktop)"); empty for every file.
        QStringList nameFilters;
        // Which of the files shown can be chosen; empty for all.
        std::function<bool(const QString &path)> accepts;
    };

    // The image of the kind at the size; the completion runs on the main thread, at most once.
    std::function<void(const ActionTypePointer &kind, QObject *requester, const QSizeF &size, bool force,
        ImageCompletion completion)>
        loadPreview;
    // Opens a file dialog over the parent's window and returns at once (no event loop of its
    // own runs); `chosen` is called with the path once the user chose one, never when they
    // cancelled. The caller makes sure that what `chosen` touches still exists.
    using ChosenPath = std::function<void(const QString &path)>;
    std::function<void(QWidget *parent, const FileChoice &choice, ChosenPath chosen)> chooseFile;
    // Shows the items selected in the file manager.
    std::function<void(const QList<QUrl> &urls)> revealInFileManager;
    // Opens the URL with its default application (a folder in the file manager).
    std::function<void(const QUrl &url)> openURL;
    // A modal alert with one default button; texts are plain text.
    std::function<void(QWidget *parent, const QString &message, const QString &informativeText)> showAlert;
    // Moves the keyboard focus to the editor's resource list.
    std::function<void()> focusResourceList;
    // Has the resource's plug-in edit its configuration (when the plug-in can).
    std::function<void(Action &resource)> editPluginConfiguration;
    // The installed plug-in applications, in the store's order.
    std::function<QList<Application>()> pluginApplications;
    // Calls onUpdate whenever the favicon refresh stored a new favicon (for any address),
    // while the owner exists.
    std::function<void(QObject *owner, std::function<void()> onUpdate)> observeFaviconUpdates;
    // Whether the shortcuts tool is there, and the names of the user's shortcuts; called on a
    // worker thread, never on the main one.
    std::function<bool()> isShortcutsToolInstalled;
    std::function<QStringList()> listShortcuts;
    // The shortcut names offered in the pane's chooser, grouped list flattened, in order.
    std::function<QStringList()> knownShortcutNames;

    // Every fade of the panes: 0.3 seconds. Tests shorten it.
    std::chrono::milliseconds fadeDuration {300};
    // The option toggles' moves (the platform's default duration). Tests shorten it.
    std::chrono::milliseconds optionsAnimationDuration {250};

    // The program's environment, filled with the program's services on first use.
    static PaneEnvironment &shared();
    // Tests: back to the program's services.
    static void resetShared();
    // The program's services.
    static PaneEnvironment standard();

    // The folders where the desktop keeps its applications' desktop entries, most personal
    // first, those that exist.
    static QStringList applicationFolders();
};
