#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

// The message boxes' alerts as a whole (MessageBoxAlertPresenter): the same alert asked again
// while it is shown or waiting is shown once and its answer goes to every asker; past
// `maximumWaiting` waiting alerts a new one is answered with its cancel response unseen (one
// line in the log). A request from outside that raised one waits for its answer before the
// next is taken, so that one sender never has more than one alert up at a time. A presenter that replaces the message boxes (tests) shows
// none of them. Main thread only.
namespace PendingAlerts {

inline constexpr qsizetype maximumWaiting = 20;

// Whether a message box is shown or waiting; how many are (the same alert asked again counts
// once).
bool isShowingAlerts();
qsizetype count();
// Runs `then` once no message box is shown or waiting (at once when none is), unless
// `context` was destroyed by then.
void whenAlertsAnswered(const QObject *context, std::function<void()> then);

} // namespace PendingAlerts
