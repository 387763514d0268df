#pragma once
// The photo source choice of the kit: an action sheet titled "请选择文件" with
// "照片图库", "拍照上传" and "取消", whose handlers do nothing. It is built but never
// presented, and RWPhotoDelegate is never called.
#include <QObject>
#include <QStringList>

namespace rwa {

class RWPhoto;

class RWPhotoDelegate {
public:
    virtual ~RWPhotoDelegate() = default;
    virtual void photoDidFinish(RWPhoto* photo) { Q_UNUSED(photo); }
};

class RWPhoto : public QObject {
    Q_OBJECT
public:
    explicit RWPhoto(QObject* parent = nullptr);

    QString sheetTitle() const { return m_title; }
    QStringList actionTitles() const { return m_actions; }
    // Runs the handler of an action: each does nothing.
    void triggerAction(int index);

    RWPhotoDelegate* delegate = nullptr;

private:
    QString m_title;
    QStringList m_actions;
};

} // namespace rwa
