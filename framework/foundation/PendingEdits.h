#pragma once

#include <QObject>

// Edits a window holds back for a moment before it hands them to its model: a long note is
// not copied into its workspace on every keystroke. Before the stores write what is pending
// (quitting, the end of the desktop session) commitAll() has every holder hand its edits over
// at once, without running the event loop.
class PendingEdits : public QObject
{
    Q_OBJECT

public:
    static PendingEdits &shared();

    void commitAll() { Q_EMIT commitRequested(); }

Q_SIGNALS:
    // Holders hand over what they kept back, synchronously.
    void commitRequested();

private:
    PendingEdits() = default;
};
