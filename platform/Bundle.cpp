/*
 * Holds one process-wide set of values, filled from build macros at first use; main() hands out a
 * reference to it, so a test's replacement also shows through references already held.
 */
#include "platform/Bundle.h"

namespace platform {

namespace {
Bundle &mainBundle()
{
    static Bundle bundle{QStringLiteral(QUILLARY_BUNDLE_IDENTIFIER), QStringLiteral(QUILLARY_SHORT_VERSION),
                         QStringLiteral(QUILLARY_BUILD_VERSION), QStringLiteral("Quillary"),
                         QString::fromUtf8(QUILLARY_COPYRIGHT)};
    return bundle;
}
} // namespace

const Bundle &Bundle::main()
{
    return mainBundle();
}

void Bundle::setMainForTesting(const Bundle &bundle)
{
    mainBundle() = bundle;
}

} // namespace platform
