/*
 * Holds the caller in a nested event loop while a window is application-modal. run() pushes a
 * session on a shared stack and runs its loop; stop() writes the response into the top session and
 * quits that loop, after which run() reads the response and pops the session.
 */
#include "app/core/ModalRun.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

struct Session
{
    QPointer<QWidget> window;
    QEventLoop *loop = nullptr;
    int response = ModalRun::stopResponse;
};

std::vector<Session> &sessions()
{
    static std::vector<Session> stack;
    return stack;
}

} // namespace

int ModalRun::run(QWidget *window)
{
    if (!window)
        return stopResponse;
    const QPointer<QWidget> guard(window);
    const Qt::WindowModality previous = window->windowModality();
    // Qt applies a new modality only when the window is shown again.
    if (window->isVisible() && previous != Qt::ApplicationModal)
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();

    QEventLoop loop;
    sessions().push_back(Session {guard, &loop, stopResponse});
    loop.exec(QEventLoop::DialogExec);
    const int response = sessions().back().response;
    sessions().pop_back();

    // The guard is null when the window was destroyed during the run. A window that is still
    // visible keeps the application modality.
    if (guard && !guard->isVisible())
        guard->setWindowModality(previous);
    return response;
}

QWidget *ModalRun::modalWindow()
{
    return sessions().empty() ? nullptr : sessions().back().window.data();
}

bool ModalRun::isRunning()
{
    return !sessions().empty();
}

void ModalRun::stop(int response)
{
    if (sessions().empty())
        return;
    Session &session = sessions().back();
    session.response = response;
    session.loop->quit();
}
