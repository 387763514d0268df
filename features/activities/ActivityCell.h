#pragma once
// A row of the activities list: the activity's cover filling the row, and over its
// lower edge a dark strip with the title, the end time, the price (left empty by the
// list) and the action button ("立即参与" or "已结束"), which opens the detail as a
// tap on the row does.
#include "features/activities/ActivityObj.h"
#include "foundation/ui/RWImageView.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace rwa {

class ActivityCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("ActivityCell"); }
    static constexpr double kStripHeight = 64;

    explicit ActivityCell(const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);

    RWImageView* imageview1() const { return m_imageview1; }
    QLabel* title() const { return m_title; }
    QLabel* time() const { return m_time; }
    QLabel* price() const { return m_price; }
    QPushButton* actionBtn() const { return m_actionBtn; }

    // Fills the row; the button's tag becomes row + 100.
    void refresh(const ActivityObj& obj, int row);
    // What a tap on the button does, given the button's tag.
    void setOnAction(std::function<void(int tag)> action) { m_onAction = std::move(action); }

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    RWImageView* m_imageview1 = nullptr;
    QWidget* m_strip = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_price = nullptr;
    QPushButton* m_actionBtn = nullptr;
    std::function<void(int)> m_onAction;
};

} // namespace rwa
