#pragma once

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

// Types a key as a user does, with the desktop's own tools, once the window that has the
// keyboard shows text in the given property of its (a title, a window type): the key must
// reach the program's window, not whatever had the focus before it.
inline bool typeIntoFocusedWindow(const QString &key, const QString &property, const QString &expected)
{
    using namespace std::chrono_literals;
    const auto output = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    const bool focused = testing_support::waitUntil(
        [&] {
            const QString window = output(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            return output(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}).contains(expected);
        },
        20s);
    return focused
        && QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key})
        == 0;
}
