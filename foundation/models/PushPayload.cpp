/*
 * Turns the loosely typed values of a push dictionary into numbers and texts, and brings the two
 * channels' dictionaries to one shape. The accessors look up one key per call and keep no result,
 * so a change to dict shows at the next call. The workingCopy functions build new maps whose text
 * contentText can then read.
 */
#include "foundation/models/PushPayload.h"

#include "platform/core/ValueReading.h"

namespace rwa {

bool isArrangementPush(qint64 pushType)
{
    switch (pushType) {
    case PushTypeArrangement1:
    case PushTypeArrangement2:
    case PushTypeArrangement6:
    case PushTypeArrangement10:
    case PushTypeArrangement18:
        return true;
    default:
        return false;
    }
}

qint64 PushPayload::pushType() const
{
    return readInteger(dict.value(PushType()));
}

qint64 PushPayload::messageType() const
{
    return readInteger(dict.value(MessageType()));
}

qint64 PushPayload::datingNoNumber() const
{
    return readInteger(dict.value(DatingNo()));
}

QString PushPayload::datingNoText() const
{
    return textOf(dict.value(DatingNo()));
}

qint64 PushPayload::sendPushMemberID() const
{
    return readInteger(dict.value(SendPushMemberID()));
}

QString PushPayload::mainPhoto() const
{
    const QVariant v = dict.value(MainPhoto());
    return isText(v) ? v.toString() : QString();
}

QString PushPayload::alertText() const
{
    // An "aps" that is missing or not a dictionary gives a null text.
    const QVariant aps = dict.value(PushPayload::aps());
    if (!isDictionary(aps)) return QString();
    return textOf(aps.toMap().value(alert()));
}

QString PushPayload::contentText() const
{
    return textOf(dict.value(content()));
}

QVariantMap PushPayload::workingCopyFromRemote(const QVariantMap& payload)
{
    QVariantMap copy = payload;
    const QVariant aps = payload.value(PushPayload::aps());
    const QVariant text = isDictionary(aps) ? aps.toMap().value(alert()) : QVariant();
    // Without an alert, a "content" the payload brought itself is removed, so it cannot pass for
    // the push's text.
    if (text.isValid()) copy.insert(content(), text);
    else copy.remove(content());
    return copy;
}

QVariantMap PushPayload::workingCopyFromCustom(const QVariantMap& userInfo)
{
    const QVariant extras = userInfo.value(extrasKey());
    QVariantMap copy = isDictionary(extras) ? extras.toMap() : QVariantMap();
    const QVariant text = userInfo.value(content());
    // Unlike the remote copy, a "content" already inside the extras stays when the user info has
    // none.
    if (text.isValid()) copy.insert(content(), text);
    return copy;
}

} // namespace rwa
