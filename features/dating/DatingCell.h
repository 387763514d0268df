#pragma once
// The row of a received invitation that waits for the member's answer: the
// sender's round photo with the red unread dot, "name·age·profession", the time
// left and the answer area with accept (tag 1) and refuse (tag 0), beside the
// call area (tag 2). Under the service's agent the agent title stands in place of
// the answer area. A title band (`titleHeight`, 40 or 0) heads the first such row.
#include "foundation/models/DatingModel.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>

namespace rwa {

class RWImageView;
class DatingCell;

class DatingCellDategate {
public:
    virtual ~DatingCellDategate() = default;
    virtual bool answersReceiveDatingView() const { return false; }
    virtual void datingArrangeReceiveDating(DatingCell* cell, QWidget* view)
    {
        Q_UNUSED(cell);
        Q_UNUSED(view);
    }
};

class DatingCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("DatingCell"); }
    static constexpr double kRowHeight = 122;
    static constexpr double kTitleBandHeight = 40;
    static QString titleBandText() { return QStringLiteral("收到的邀约"); }
    static QString agentTitleText() { return QStringLiteral("专员正在为您处理中"); }

    explicit DatingCell(const QString& reuseIdentifier = DatingCell::reuseIdentifier(), QWidget* parent = nullptr);

    DatingRecord model;
    void setDelegate(DatingCellDategate* delegate, QObject* lifetime);
    DatingCellDategate* delegate() const { return m_delegateLife ? m_delegate : nullptr; }

    void refreshUI(const DatingRecord& record);
    // The height of the title band (the layout constraint of the row's band).
    double titleHeight() const { return m_titleHeight; }
    void setTitleHeight(double height);

    RWImageView* image = nullptr;
    QLabel* dot = nullptr;
    QLabel* name = nullptr;
    QLabel* timer = nullptr;
    QLabel* time = nullptr;
    QLabel* acceptIcon = nullptr;
    QLabel* refuseIcon = nullptr;
    QLabel* callIcon = nullptr;
    QWidget* acctptView = nullptr;
    QWidget* refuseView = nullptr;
    QWidget* callView = nullptr;
    QWidget* Nobgview = nullptr;
    QLabel* zhuantitle = nullptr;
    QWidget* bgview = nullptr;
    QLabel* titleLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void layoutSubviews();
    void accept(QWidget* view);

    DatingCellDategate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    double m_titleHeight = 0;
    QWidget* m_pressed = nullptr;
    // The screen width and band height the frames were last made for: a fill that
    // changes neither keeps the frames, rounded corners and borders as they are.
    double m_laidOutWidth = -1;
    double m_laidOutBand = -1;
};

} // namespace rwa
