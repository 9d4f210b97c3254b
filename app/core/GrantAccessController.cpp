/*
 * Asks the user for access to a requested location and reports the grant to a completion. show()
 * builds the window once and keeps the completion; the two grant buttons go through
 * showOpenPanel() to the path chooser, whose answer comes back to takeChosen(). That stores the
 * bookmark, checks that it covers the choice, closes the window and only then calls the
 * completion. An answer that fails on the way leaves the window open for another try.
 */
#include "app/core/GrantAccessController.h"

#include "app/core/Logging.h"
#include "platform/Async.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

GrantAccessController::GrantAccessController(std::shared_ptr<GrantAccessRequest> request, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_chooser(&GrantAccessController::chooseWithFileDialog)
{ }

GrantAccessController::~GrantAccessController()
{
    // The origin window, as parent, may have destroyed the window already; the QPointer is null
    // then and the delete does nothing.
    delete m_window;
}

void GrantAccessController::show(QWidget *originWindow, Completion completion)
{
    // Replaced on every call, so when the window is already open the latest caller gets the answer
    // and the earlier one hears nothing.
    m_completion = std::move(completion);
    // A later call reuses the window with its first parent and text; its origin window then
    // matters only for the modality.
    if (!m_window) {
        auto *window = new QWidget(originWindow, Qt::Window);
        window->setObjectName(QStringLiteral("PermissionAccessWindow"));
        window->setWindowTitle(tr("Grant Access"));
        window->setAccessibleName(window->windowTitle());
        window->setMinimumWidth(560);
        auto *text = new QLabel(window);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setText(tr("Quillary needs access to \u201C%1\u201D (reason: %2).\n\nChoose the item, or a folder that "
                         "holds it.")
                          .arg(m_request->path(), m_request->reason()));
        auto *buttons = new QDialogButtonBox(window);
        QPushButton *grant = buttons->addButton(tr("Grant Access"), QDialogButtonBox::AcceptRole);
        grant->setObjectName(QStringLiteral("grantAccess"));
        grant->setDefault(true);
        QPushButton *disk = buttons->addButton(tr("Grant Access to Whole Disk"), QDialogButtonBox::ActionRole);
        disk->setObjectName(QStringLiteral("grantAccessToWholeDisk"));
        QPushButton *cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
        cancelButton->setObjectName(QStringLiteral("cancel"));
        connect(grant, &QPushButton::clicked, this, &GrantAccessController::grantAccess);
        connect(disk, &QPushButton::clicked, this, &GrantAccessController::grantAccessToWholeDisk);
        connect(cancelButton, &QPushButton::clicked, this, &GrantAccessController::cancel);
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(text);
        layout->addWidget(buttons);
        m_window = window;
    }
    // Over its window like a sheet; without one it holds the whole program until answered.
    if (!m_window->isVisible())
        m_window->setWindowModality(originWindow ? Qt::WindowModal : Qt::ApplicationModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void GrantAccessController::grantAccess()
{
    if (m_request)
        showOpenPanel(m_request->path());
}

void GrantAccessController::grantAccessToWholeDisk()
{
    showOpenPanel(diskPath());
}

void GrantAccessController::cancel()
{
    // No answer: the completion hears nothing.
    if (m_window)
        m_window->close();
}

void GrantAccessController::showOpenPanel(const QString &path)
{
    // The window is gone when its parent was destroyed, and there is nothing left to open the
    // dialog over.
    if (!m_window)
        return;
    // The start path travels with the answer because takeChosen() picks the kind of response by
    // it, not by the chosen path.
    m_chooser(m_window, path, platform::whileAlive(this, [this, path](const QString &chosen) { takeChosen(path, chosen); }));
}

void GrantAccessController::takeChosen(const QString &openedAt, const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    LocalPathsAccessBookmarks &bookmarks = LocalPathsAccessBookmarks::shared();
    if (const auto granted = bookmarks.addBookmark(QUrl::fromLocalFile(chosen)); !granted) {
        qCWarning(lcCore).noquote() << "Could not grant access to" << chosen << "-" << granted.error().localizedDescription();
        return;
    }
    // Stored, but not covering what was chosen: the user may try again.
    if (!bookmarks.hasBookmark(chosen))
        return;
    // Closing only hides the window, which stays for the next show(). It comes before the
    // completion so that whatever the completion opens is not blocked by this modal window.
    if (m_window)
        m_window->close();
    const GrantAccessResponse response
        = openedAt == diskPath() ? GrantAccessResponse::fullDiskAccess() : GrantAccessResponse::access(chosen);
    if (m_completion)
        m_completion(response);
}

void GrantAccessController::chooseWithFileDialog(
    QWidget *parent, const QString &startPath, std::function<void(const QString &)> chosen)
{
    // A folder dialog on the folder expected to hold the item: granting a folder covers
    // everything in it.
    const QFileInfo start(startPath);
    // A start path that is not an existing folder opens its parent: for a file /srv/a/b.txt the
    // dialog starts in /srv/a.
    auto *dialog = new QFileDialog(parent, tr("Grant Access"), start.isDir() ? startPath : start.absolutePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setLabelText(QFileDialog::Accept, tr("Grant Access", "Name of the button granting access to file of folder."));
    // The dialog frees itself once closed, and the connection below goes with it. A cancelled
    // dialog does not emit fileSelected, so the callback stays uncalled.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString &path) {
        if (chosen)
            chosen(path);
    });
    // open() returns at once, unlike exec(), so no nested event loop runs here.
    dialog->open();
}
