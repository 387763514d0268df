#pragma once
// The app's one way of sharing: a screen hands over a title, a link, a text and a
// picture address, and the social kit shows its sheet over that screen, offering
// WeChat chats, WeChat moments, QQ, Qzone and Weibo in that order.
#include <QList>
#include <QObject>
#include <QString>

#include "platform/kits/SocialKit.h"

namespace rwa {

// The share targets, in the order the sheet offers them.
QList<SocialKit::Platform> shareTargets();
// The app's logo on the service's file host, shared when a screen has no picture.
QString shareLogoUrl();
// The app's store page, the stand-by link while the service's own is unknown.
QString shareStoreLink();
// `picture` unless it is empty text, else the logo.
QString sharePictureOr(const QString& picture);

// Shows the kit's sheet over `presenter`, which also receives nothing back: the kit's
// report is dropped. Every call sets all of the share's values, so nothing of an
// earlier share carries over.
void appShareSheet(QObject* presenter, const QString& title, const QString& link, const QString& text, const QString& pictureUrl);

} // namespace rwa
