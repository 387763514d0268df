#pragma once
// A row of the photo-likes list: as the profile-likes row, with the own photo that
// was liked at the right and the fixed action line "觉得你这张照片很赞哦".
#include "features/messages/wellMiTableViewCell.h"

namespace rwa {

class wellElseTableViewCell : public wellMiTableViewCell {
    Q_OBJECT
public:
    static QString actionText() { return QStringLiteral("觉得你这张照片很赞哦"); }
    explicit wellElseTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);
    void sharedSneaker(const messageModel& model);

    QLabel* wellElseImageView() const { return m_image; }
    QLabel* wellElseNameLabel() const { return m_name; }
    QLabel* wellElseIdLabel() const { return m_id; }
    QLabel* wellElseTimeLabel() const { return m_time; }
    QLabel* wellElse2ImageView() const { return m_photo; }

protected:
    void layoutParts() override;

private:
    QLabel* m_photo = nullptr;
};

} // namespace rwa
