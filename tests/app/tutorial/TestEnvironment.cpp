#include "app/model/AppPaths.h"
#include "tests/support/TestSupport.h"

namespace {

// The application's paths are worked out once per process: each test gets them anew, from
// the data folder the test main has just reset.
const bool reset = testing_support::resetBetweenTests([] { resetAppPathControllerForTesting(); });

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt Multimedia's video window, when it draws without a GPU (offscreen, or no OpenGL), never
// frees the backing store it paints into: 1 MB per window, allocated under QVideoWindow::event.
// Qt's libraries have no frame pointers, so the fast unwinder stops in Qt GUI and the
// suppression in tests/lsan.supp could not see that frame; this program unwinds in full.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
