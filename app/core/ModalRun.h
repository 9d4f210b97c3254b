#pragma once

class QWidget;

// The application's modal run: a window that takes all of the application's input while a
// nested event loop runs for it, until something stops the run. Runs nest; stopping ends
// the innermost. Main thread only.
class ModalRun
{
public:
    // What a run answers when it was stopped without a response of its own.
    static constexpr int stopResponse = -1000;

    // Shows the window application-modal and runs until stop(); answers the response given
    // to stop(). The window's own modality comes back when the run ends.
    static int run(QWidget *window);

    // The window of the innermost run; null when no run is going on, or when its window was
    // destroyed while it ran.
    static QWidget *modalWindow();
    static bool isRunning();

    // Ends the innermost run with the response; nothing when no run is going on.
    static void stop(int response = stopResponse);
};
