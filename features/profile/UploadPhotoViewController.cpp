#include "features/profile/UploadPhotoViewController.h"

#include "platform/core/NotificationCenter.h"

#include <QLabel>

namespace rwa {

UploadPhotoViewController::UploadPhotoViewController(QObject* parent) : OneBaseViewController(parent)
{
    setTitle(QStringLiteral("上传照片"));
}

UploadPhotoViewController::~UploadPhotoViewController() = default;

void UploadPhotoViewController::viewDidLoad()
{
    OneBaseViewController::viewDidLoad();
    hiderightItem();
    view()->setObjectName(QStringLiteral("UploadPhotoViewController"));
    auto* note = new QLabel(QStringLiteral("上传一张照片，让更多会员认识你"), view());
    note->setObjectName(QStringLiteral("uploadNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setGeometry(0, 200, 375, 40);
}

void UploadPhotoViewController::viewDidDisappear(bool animated)
{
    OneBaseViewController::viewDidDisappear(animated);
    NotificationCenter::defaultCenter().post(QStringLiteral("iSAlertShow"));
}

} // namespace rwa
