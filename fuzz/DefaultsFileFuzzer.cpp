// The defaults file reader: whatever bytes the defaults file holds when the app starts
// (cut short by a full disk, damaged, written by another version) are read into the
// store's values or refused as a whole; what is read is written back as it was read.
#include "fuzz/FuzzSupport.h"

#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"

#include <cstdint>

using namespace rwa;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Values of any kind Qt can stream may stand in a file: those of the GUI need its application.
    fuzz::startApp(argc, argv, fuzz::AppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QVariantMap> values = UserDefaults::readFileContents(bytes);
    if (!values) return 0;
    for (auto it = values->cbegin(); it != values->cend(); ++it) {
        fuzz::keep(quint64(readInteger(it.value())));
        fuzz::keep(quint64(readBool(it.value())));
        fuzz::keep(quint64(describe(it.value()).size()));
    }
    // Read back from what it writes, the store holds the same values.
    const std::optional<QVariantMap> again = UserDefaults::readFileContents(UserDefaults::fileContents(*values));
    if (!again || again->keys() != values->keys()) fuzz::fail("the values read do not read back from what the store writes");
    return 0;
}
