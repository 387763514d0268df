#pragma once
// The dictionary of one push and the meaning of its "PushType".
//
// On the system's remote-notification channel a push is
//   {"aps": {"alert": text}, "PushType": n, "MessageType": 1 | 2, "DatingNo": ...,
//    "SendPushMemberID": id, "MainPhoto": path}
// and on the push kit's in-app channel the same keys come under "extras", with the
// text in "content". The routing works on a "working copy": the push's keys with
// "content" holding the text, whichever channel brought it.
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace rwa {

// Values of "PushType", named by where the app takes them.
enum PushTypeCode : qint64 {
    PushTypeNone = 0,         // missing or unknown: no routing (a banner while active)
    PushTypeArrangement1 = 1, // date arrangement tab, "networkViewcontroller"
    PushTypeArrangement2 = 2,
    PushTypeArrangementPaid = 3, // "buyfresh"; confirmed-dates tab
    PushTypeConfirmedDate4 = 4,  // the confirmed date "DatingNo"
    PushTypeConfirmedDate5 = 5,
    PushTypeArrangement6 = 6,
    PushTypeProposals7 = 7,     // proposals tab
    PushTypeOwnDataChanged = 8, // "passCallView"; messages tab from the banner
    PushTypeProposals9 = 9,
    PushTypeArrangement10 = 10,
    PushTypeDateFollowUp = 11,   // the date follow-up for "DatingNo"
    PushTypeActivities = 12,     // the activities list on the "我的" tab
    PushTypeMessages13 = 13,     // messages tab; "passCallView" on the in-app channel
    PushTypeIdentityResult = 14, // identity-verification result ("usercheck")
    PushTypeMessages15 = 15,
    PushTypeSignedInElsewhere = 16, // forced log-out
    PushTypeMessageList = 17,       // "messageViewcontroller"; messages tab
    PushTypeArrangement18 = 18,
    PushTypeMine = 19, // "我的" tab; "passCallView" on the in-app channel
};

// "MessageType" values.
enum PushMessageType : qint64 {
    PushMessageNotice = 1,
    PushMessageChat = 2,
};

// Whether a "PushType" leads to the date-arrangement tab (1, 2, 6, 10, 18).
bool isArrangementPush(qint64 pushType);

// Read-only view of one push dictionary (a payload or a working copy).
struct PushPayload {
    static QString aps() { return QStringLiteral("aps"); }
    static QString alert() { return QStringLiteral("alert"); }
    static QString content() { return QStringLiteral("content"); }
    static QString extrasKey() { return QStringLiteral("extras"); }
    static QString PushType() { return QStringLiteral("PushType"); }
    static QString MessageType() { return QStringLiteral("MessageType"); }
    static QString DatingNo() { return QStringLiteral("DatingNo"); }
    static QString SendPushMemberID() { return QStringLiteral("SendPushMemberID"); }
    static QString MainPhoto() { return QStringLiteral("MainPhoto"); }

    QVariantMap dict;

    PushPayload() = default;
    explicit PushPayload(const QVariantMap& d) : dict(d) {}

    qint64 pushType() const;    // integer value; 0 when missing
    qint64 messageType() const; // integer value; 0 when missing
    QVariant datingNo() const { return dict.value(DatingNo()); }
    qint64 datingNoNumber() const;   // integer value of "DatingNo"
    QString datingNoText() const;    // "DatingNo" as text (a number in decimal); null when missing
    qint64 sendPushMemberID() const; // integer value; 0 when missing
    QString mainPhoto() const;       // null when missing or not a text
    QString alertText() const;       // aps "alert" as text; null when missing
    QString contentText() const;     // "content" as text; null when missing

    // Remote channel: a copy of the payload with "content" = aps "alert".
    static QVariantMap workingCopyFromRemote(const QVariantMap& payload);
    // In-app channel: a copy of the user info's "extras" with "content" = its "content".
    static QVariantMap workingCopyFromCustom(const QVariantMap& userInfo);
};

} // namespace rwa
