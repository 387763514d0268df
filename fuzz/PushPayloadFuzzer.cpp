// The push payload reader: a push's JSON as the push kit takes it (from the command
// line's local socket, as any other push), routed to the channel it names, and each
// delivered push read as the app's routing reads it.
#include "fuzz/FuzzSupport.h"

#include "foundation/models/PushPayload.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ValueReading.h"
#include "platform/kits/PushKit.h"

#include <cstdint>

using namespace rwa;

namespace {

// Everything the routing reads of a push, by whichever channel it came.
void readAsTheRoutingDoes(const QVariantMap& workingCopy)
{
    const PushPayload push(workingCopy);
    for (qint64 n : {push.pushType(), push.messageType(), push.datingNoNumber(), push.sendPushMemberID(),
                     qint64(isArrangementPush(push.pushType())), readCount(workingCopy.value(PushPayload::PushType()))})
        fuzz::keep(quint64(n));
    for (const QString& text :
         {push.datingNoText(), push.mainPhoto(), push.alertText(), push.contentText(), describe(push.datingNo())})
        fuzz::keep(quint64(text.size()));
}

QObject* g_listener = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startApp(argc, argv, fuzz::AppKind::Core);
    g_listener = new QObject();
    LocalPushKit& kit = LocalPushKit::instance();
    QObject::connect(&kit, &PushKit::remoteNotification, g_listener, [](const QVariantMap& userInfo) {
        readAsTheRoutingDoes(PushPayload::workingCopyFromRemote(userInfo));
        readAsTheRoutingDoes(userInfo);
    });
    NotificationCenter::defaultCenter().addObserver(g_listener, PushKit::inAppMessageNotification(), [](const Notification& n) {
        readAsTheRoutingDoes(PushPayload::workingCopyFromCustom(n.userInfo));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    LocalPushKit::instance().handleJson(json, &error);
    return 0;
}
