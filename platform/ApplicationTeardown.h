#pragma once

#include <functional>
#include <memory>

namespace platform {

// Runs the block on the main thread while the application object is being destroyed: after
// aboutToQuit (when it was emitted at all; test programs and some ends of the program never
// emit it), while QCoreApplication::instance() still answers, and before Qt's own state and the
// statics of the process go. This is where threads that use Qt objects (network, timers,
// images) must be stopped and joined; a block must not wait for the main loop, which no longer
// runs. Blocks run once, the last registered first; a block whose owner is gone by then is
// dropped unrun. Without an application object nothing is registered and false is answered.
// Safe from any thread.
bool atApplicationTeardown(std::weak_ptr<void> owner, std::function<void()> block);

} // namespace platform
