#pragma once

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>

// Catches the Quit events the application is sent, so that a test sees them and nothing ends.
class QuitCatcher : public QObject
{
public:
    QuitCatcher() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            ++quits;
            return true;
        }
        return false;
    }
    // The quits asked for so far, once the event loop has delivered them.
    int deliveredQuits()
    {
        testing_support::spinEventLoop(std::chrono::milliseconds(20));
        return quits;
    }
    int quits = 0;
};
