#pragma once
// One chat message, filled by the key names of a history record, or built by the
// chat for a sent or live message. "sent" is the member's own; every other
// "MessageType" is drawn as the counterpart's.
#include <QMetaObject>
#include <QString>

namespace rwa {

class DataModel {
    Q_GADGET
    Q_PROPERTY(QString IDNoFrom MEMBER IDNoFrom)
    Q_PROPERTY(QString IDNoTo MEMBER IDNoTo)
    Q_PROPERTY(QString MessageType MEMBER MessageType)
    Q_PROPERTY(QString mainPhoto MEMBER mainPhoto)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString NoReadFlag MEMBER NoReadFlag)
    Q_PROPERTY(QString displayName MEMBER displayName)

public:
    QString IDNoFrom;    // the sender
    QString IDNoTo;      // the receiver
    QString MessageType; // "sent" or "received"
    QString mainPhoto;   // the author's avatar under the image host
    QString message;     // the text
    QString NoReadFlag;
    QString displayName; // the author's name

    bool isSent() const { return MessageType == QLatin1String("sent"); }

    // The row's measured height and the screen width it was measured at (kept by the
    // chat so that a row is measured once).
    double measuredHeight = -1;
    double measuredWidth = -1;
};

} // namespace rwa
