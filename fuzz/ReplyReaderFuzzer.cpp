// The reply reader: whatever body the service (or whatever answers in its place) sends
// is read by the API client, cleaned of nulls and read into the list models the screens
// take. A body read where it lies (room after its end, as large replies are) and one
// read from a copy give the same value, and Qt's own reading agrees with it.
#include "fuzz/FuzzSupport.h"

#include "foundation/api/CKHttpCommunicate.h"
#include "foundation/api/JsonReader.h"
#include "foundation/models/ArrangementList.h"
#include "foundation/models/DatingPage.h"
#include "foundation/models/DeleteNull.h"
#include "foundation/models/MemberList.h"
#include "tests/support/JsonCompare.h"

#include <cstdint>

using namespace rwa;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApp(argc, argv, fuzz::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray roomy;
    roomy.reserve(qsizetype(size) + 256);
    roomy.append(body);

    const std::optional<QVariant> copied = JsonReader::readContainer(body);
    const std::optional<QVariant> inPlace = JsonReader::readContainer(roomy);
    if (copied.has_value() != inPlace.has_value() || (copied && !test::sameShape(*copied, *inPlace)))
        fuzz::fail("a body read where it lies reads otherwise than its copy");
    // Qt's reading of the same body: the same value, or they part only where the reader
    // means to (tests/support/JsonCompare.h).
    const std::optional<QVariant> qt = test::qtReading(body);
    if (copied && qt && !test::sameShape(*copied, *qt)) fuzz::fail("the reader and Qt read a body differently");
    if (copied.has_value() != qt.has_value() && test::aligned(body) == body && test::nestingDepth(body) <= JsonReader::kMaxDepth)
        fuzz::fail(copied ? "the reader reads a body Qt refuses" : "the reader refuses a body Qt reads");

    const QVariant reply = DeleteNull::changeType(CKHttpCommunicate::parseReplyBody(body));
    for (const char* key : {"ConsiderDating", "Pending", "Reach"}) {
        DatingPage page = datingPageFrom(reply, QString::fromLatin1(key));
        ArrangementList list;
        QList<DatingRecord> again = page.rows;
        list.replace(page);
        list.append(again);
        if (!list.rows().isEmpty()) list.remove(list.rows().constFirst());
    }
    for (const char* key : {"dating", "MYM"}) {
        MemberList members = memberListFrom(reply, QString::fromLatin1(key));
        Q_UNUSED(members);
    }
    QCoreApplication::processEvents(); // lists let go of their rows on workers of the scheduler
    return 0;
}
