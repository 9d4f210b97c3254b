#pragma once

#include "modules/KivApp/CloudKitStatusModel.h"
#include "modules/KivApp/DataDirectory.h"
#include "modules/KivApp/SettingsPage.h"
#include "platform/Error.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMessageBox;
class QProgressBar;
class QToolButton;

namespace KivApp {

// The application's part of a reset to the cloud's state: what it does first (close its
// stores, say) and which of its files then go to the trash. Main thread.
class DataResetController
{
public:
    virtual ~DataResetController() = default;
    // Finishes once the application is ready; a failure stops the reset before any file moves.
    virtual QFuture<Result<void>> prepareForReset() = 0;
    // Read once preparing has succeeded; each item that exists goes to the trash, in order.
    virtual QList<QUrl> urlsToRemove() const = 0;
};

// The reset itself, without a window: prepare, move the files to the desktop's trash one after
// another (missing ones skipped, the first that does not move stops it), then start the program
// anew and quit this one. A failure says why through failed(); what was moved stays in the trash.
class ResetToCloudState : public QObject
{
    Q_OBJECT

public:
    // Moves one item to the trash (tests replace it); by default the freedesktop trash.
    using Trasher = std::function<Result<void>(const QString &path)>;
    // Starts the new instance and quits this one; false when it could not be started.
    using Relauncher = std::function<bool()>;

    explicit ResetToCloudState(std::shared_ptr<DataResetController> controller, QObject *parent = nullptr);

    void reset();
    bool isRunning() const { return m_running; }
    void setTrasher(Trasher trasher) { m_trasher = std::move(trasher); }
    void setRelauncher(Relauncher relauncher) { m_relauncher = std::move(relauncher); }

    // The text the error alert shows for a failure: its description, else a general one.
    static QString errorText(const Error &error);

Q_SIGNALS:
    void failed(const QString &message);
    // The new instance is on its way and this one quits.
    void relaunching();

private:
    void removeFiles();
    void fail(const Error &error);

    std::shared_ptr<DataResetController> m_controller;
    Trasher m_trasher;
    Relauncher m_relauncher;
    bool m_running = false;
};

// The module's "Data" settings page for an application whose data is synchronised through the
// cloud: the synchronisation's current and last status with the reset to the cloud's state
// (asked first, its failure shown in an alert over the window), and the application's data
// folders. Its height is fixed by the number of folders, its width left to the window.
class DataSettingsView : public QWidget
{
    Q_OBJECT

public:
    DataSettingsView(CloudKitStatusModel &model, QList<DataDirectory> directories,
        std::shared_ptr<DataResetController> resetController, QWidget *parent = nullptr);

    // The page as a settings tab (the standard Data label, a form).
    static SettingsPage settingsPage(CloudKitStatusModel &model, QList<DataDirectory> directories,
        std::shared_ptr<DataResetController> resetController);
    // 268 + 37 for each folder.
    static int pageHeight(qsizetype directoryCount);

    ResetToCloudState &resetter() { return *m_reset; }
    QAction *resetAction() const { return m_resetAction; }
    QToolButton *resetButton() const { return m_resetButton; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *activityIndicator() const { return m_activity; }
    QWidget *lastStatusRow() const { return m_lastStatus; }
    QList<DataDirectoryView *> directoryRows() const { return m_directoryRows; }
    // The confirmation and the error alert while they are open.
    QMessageBox *confirmation() const;
    QMessageBox *errorAlert() const;

    // The texts of the last-status row: the status, "Start" or "End", the date (only for a
    // status of today) and the time; "Unknown" alone before any event.
    QStringList lastStatusTexts() const;

private:
    void updateStatus();
    void askToReset();
    void showError(const QString &message);

    QPointer<CloudKitStatusModel> m_model;
    ResetToCloudState *m_reset;
    QAction *m_resetAction;
    QToolButton *m_resetButton;
    QLabel *m_status;
    QProgressBar *m_activity;
    QWidget *m_lastStatus;
    QList<DataDirectoryView *> m_directoryRows;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_errorAlert;
};

} // namespace KivApp
