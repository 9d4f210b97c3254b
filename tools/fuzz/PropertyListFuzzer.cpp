// libFuzzer target: the property-list reader (both encodings) must answer a value or none for
// any bytes, never end the process. Plug-in bundles, shared bundles and resources' programs all
// reach it with files anyone may have written. Built by scripts/fuzz.

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The refusal's log line would drown the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("quillary.platform.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto list = platform::PropertyList::fromData(bytes);
    // Walks what was read, so that a value made wrongly is touched.
    if (list)
        (void)list->toString().size();
    return 0;
}
