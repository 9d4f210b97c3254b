#pragma once

#include <QVariantList>

#include <functional>

// Asks the user whether an operation on some items may go on, for instance a deletion. An
// implementation calls `complete` with true to go on and false to stop; it may also end
// without calling it, and then nothing happens. The answer may come long after run() returned
// (a non-modal question): whoever asks captures what the question was about, not where it
// stood.
class Confirmation
{
public:
    virtual ~Confirmation() = default;
    virtual void run(const QVariantList &items, std::function<void(bool)> complete) = 0;
};
