#pragma once
// A row of the profile-likes and visitors lists: the other member's round avatar,
// name, the screen's action line and the time of the like or visit.
#include "features/messages/messageModel.h"
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class wellMiTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit wellMiTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);
    void sharedSneaker(const messageModel& model);

    QLabel* wellMiImageView() const { return m_image; }
    QLabel* wellMiNameLabel() const { return m_name; }
    QLabel* wellMiIdLabel() const { return m_id; }
    QLabel* wellMiTimeLabel() const { return m_time; }

    // The time line: "yyyy/MM/d H:mm:ss" written as "yyyy-MM-dd HH:mm"; empty when it does not read.
    static QString visitTimeText(const QString& visitTime);

protected:
    void resizeEvent(QResizeEvent* e) override;
    virtual void layoutParts();
    QLabel* m_image;
    QLabel* m_name;
    QLabel* m_id;
    QLabel* m_time;
};

} // namespace rwa
