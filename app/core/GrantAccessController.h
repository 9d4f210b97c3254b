#pragma once

#include "app/model/LocalPathsAccessBookmarks.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// The window that asks the user to let the program reach a location: "Grant Access" opens a
// folder dialog on the requested path, "Grant Access to Whole Disk" one on "/". The item the
// user chooses there is stored as a granted location (LocalPathsAccessBookmarks); once the
// stored grants cover it the window closes and the completion hears the answer (the whole
// disk when the dialog was opened on "/", whatever was chosen in it). A cancelled dialog, or
// a grant that could not be stored, leaves the window open; Cancel closes it without an
// answer. Nothing waits: the dialogs are opened, and answer through their signals.
class GrantAccessController : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(const GrantAccessResponse &response)>;
    // Opens a dialog starting at the path and hands on the chosen path (never called when
    // the user cancels). Tests replace it.
    using PathChooser = std::function<void(QWidget *parent, const QString &startPath,
        std::function<void(const QString &chosen)> chosen)>;

    explicit GrantAccessController(std::shared_ptr<GrantAccessRequest> request, QObject *parent = nullptr);
    ~GrantAccessController() override;

    static QString diskPath() { return QStringLiteral("/"); }

    // Shows the window in front: modal over the origin window when one is given, else
    // application-modal. Returns at once; the answer comes through the completion.
    void show(QWidget *originWindow, Completion completion);
    QWidget *window() const { return m_window; }
    void setPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }

    void grantAccess();
    void grantAccessToWholeDisk();
    void cancel();

    static void chooseWithFileDialog(QWidget *parent, const QString &startPath, std::function<void(const QString &)> chosen);

private:
    void showOpenPanel(const QString &path);
    void takeChosen(const QString &openedAt, const QString &chosen);

    std::shared_ptr<GrantAccessRequest> m_request;
    Completion m_completion;
    QPointer<QWidget> m_window;
    PathChooser m_chooser;
};
