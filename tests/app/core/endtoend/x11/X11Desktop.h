#pragma once

#include "platform/WindowList.h"
#include "tests/support/TestSupport.h"

#include <QList>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>

// The private X desktop as the tests see it, through the desktop's own tools (xprop, xdotool)
// and the window manager's list, as a user or a screen reader meets the program's windows.
namespace x11_desktop {

// What the tool printed on standard output, trimmed.
inline QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The window's property as xprop prints it ("NAME(TYPE) = value").
inline QString property(quint64 window, const QString &name)
{
    return output(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
}

// The window that has the keyboard, as the window manager says (_NET_ACTIVE_WINDOW).
inline quint64 activeWindow()
{
    const QString active = output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const qsizetype at = active.lastIndexOf(QLatin1Char(' '));
    return at < 0 ? 0 : active.mid(at + 1).split(QLatin1Char(',')).value(0).toULongLong(nullptr, 16);
}

// The program's managed windows that are not minimised, top-most first.
inline QList<platform::WindowList::Window> windowsOf(qint64 pid)
{
    QList<platform::WindowList::Window> own;
    if (!platform::WindowList::seesOtherPrograms())
        return own;
    for (const platform::WindowList::Window &window : platform::WindowList::windows()) {
        if (window.ownerProcessIdentifier == pid && !window.isMinimized)
            own.append(window);
    }
    return own;
}

// What the window manager says of the program's windows, top-most first, and which one is
// active: what a failure about their order shows.
inline std::string stacking(qint64 pid)
{
    QString text = output(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    for (const platform::WindowList::Window &window : windowsOf(pid)) {
        text += QStringLiteral("\n0x%1 %2x%3 ").arg(window.windowNumber, 0, 16).arg(window.frame.width()).arg(window.frame.height())
            + property(window.windowNumber, QStringLiteral("_NET_WM_NAME")) + QLatin1Char(' ')
            + property(window.windowNumber, QStringLiteral("_NET_WM_STATE"));
    }
    return text.toStdString();
}

// Why the desktop these tests need cannot be had here (a window manager, xprop and xdotool), or
// nothing when it can: a reason to skip with.
inline QString missingDesktopTools()
{
    if (!testing_support::hasWindowManager())
        return QStringLiteral("no window manager installed (scripts/deps installs openbox)");
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xprop and xdotool are needed to see and type into the program's windows");
    return {};
}

// Starts the window manager and answers once it manages windows: it lists a probe window of
// this process then.
inline bool startWindowManager(QProcess &windowManager)
{
    using namespace std::chrono_literals;
    if (!testing_support::startWindowManager(windowManager))
        return false;
    QRasterWindow probe;
    probe.resize(40, 40);
    probe.show();
    return testing_support::waitUntil([] { return platform::WindowList::seesOtherPrograms(); }, testing_support::patience);
}

// Types a key as a user does, once the window that has the keyboard shows text in the given
// property of its (a title, a window type): the key must reach the program's window, not
// whatever had the focus before it.
inline bool typeIntoFocusedWindow(const QString &key, const QString &propertyName, const QString &expected)
{
    using namespace std::chrono_literals;
    const bool focused = testing_support::waitUntil(
        [&] {
            const QString window = output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            return output(QStringLiteral("xprop"), {QStringLiteral("-id"), window, propertyName}).contains(expected);
        },
        testing_support::patience);
    return focused
        && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key})
        == 0;
}

} // namespace x11_desktop
