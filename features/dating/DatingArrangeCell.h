#pragma once
// The row of every arrangement list and of the expired lists: the other member's
// round photo with the red unread dot, the info line "name · age · profession",
// the time left and, at the right, one state view (wait, agent, pay, hurry,
// hurried, accept and refuse, re-activate). An optional title band "我的邀约"
// heads the row (40 points shown, 0 hidden); the white row area below is 80 high.
//
// The row only shows its record and forwards taps to its delegate, always with
// itself, so the delegate acts on the row's own record (`model`).
#include "foundation/models/DatingModel.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class RWImageView;
class DatingArrangeCell;

// Every operation is optional: a row sends only those its delegate answers.
class DatingArrangeCellDategate {
public:
    virtual ~DatingArrangeCellDategate() = default;
    virtual bool answersDatingHurry() const { return false; }
    virtual void datingHurry(DatingArrangeCell* cell) { Q_UNUSED(cell); }
    virtual bool answersReceiveDatingBtn() const { return false; }
    virtual void datingArrangeReceiveDating(DatingArrangeCell* cell, QAbstractButton* btn)
    {
        Q_UNUSED(cell);
        Q_UNUSED(btn);
    }
    virtual bool answersEffect() const { return false; }
    virtual void effect(DatingArrangeCell* cell) { Q_UNUSED(cell); }
};

class DatingArrangeCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("datingArrangeCell"); }
    static constexpr double kTitleBandHeight = 40;
    static constexpr double kRowHeight = 80;
    static QString titleBandText() { return QStringLiteral("我的邀约"); }

    explicit DatingArrangeCell(const QString& reuseIdentifier = DatingArrangeCell::reuseIdentifier(), QWidget* parent = nullptr);
    // A row from the table's reuse queue, or a new one.
    static DatingArrangeCell* cellWithTableView(TableView& tableView);
    // Draws once off screen, each in the font the row shows it in, the texts of the rows
    // for the first `count` of `records` and the texts every row has: rows first painted
    // afterwards find their glyphs made.
    static void drawTextsAhead(const QList<DatingRecord>& records, qsizetype count);

    DatingRecord model;
    // Weak: the screen that made the row.
    void setDelegate(DatingArrangeCellDategate* delegate, QObject* lifetime);
    DatingArrangeCellDategate* delegate() const { return m_delegateLife ? m_delegate : nullptr; }
    bool isdimss = false; // expired mode

    // Fills the row from `record` for the list `segment` (an ArrangementSegment).
    void setDatingData(const DatingRecord& record, qint64 segment);

    // The title band: shown 40 high, or hidden 0 high.
    void setTitleBandShown(bool shown);
    bool isTitleBandShown() const { return m_titleShown; }
    void setOperationViewHidden(bool hidden);
    void setDisclosureIndicator(bool shown);
    bool hasDisclosureIndicator() const { return m_disclosure != nullptr && !m_disclosure->isHidden(); }

    QWidget* titleView = nullptr;
    QWidget* containerView = nullptr;
    QWidget* basicView = nullptr;
    QWidget* operationView = nullptr;
    QWidget* separatorView = nullptr;
    RWImageView* headImgView = nullptr;
    QLabel* dot = nullptr;
    QLabel* memberInfoLbl = nullptr;
    QLabel* timeImg = nullptr;
    QLabel* timeLbl = nullptr;
    QLabel* waitReplayLbl = nullptr;
    QLabel* zhuanYuanLbl = nullptr;
    QLabel* waitMePayLbl = nullptr;
    QPushButton* hurryBtn = nullptr;
    QPushButton* hurryedBtn = nullptr;
    QPushButton* accept = nullptr;
    QPushButton* refuse = nullptr;
    QPushButton* effBtn = nullptr;

    // The state view on show (null when none).
    QWidget* shownStateView() const;
    // Lays the row's views out for its present size now, not when it is first shown
    // (a row laid out already for that size is left as it is).
    void layoutIfNeeded() { layoutSubviews(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void initSubControls();
    void layoutSubviews();
    void tohurry();
    void toReceiveDating(QAbstractButton* btn);
    void effectTapped();

    DatingArrangeCellDategate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    QLabel* m_bandLabel = nullptr;
    QLabel* m_leftOrnament = nullptr;
    QLabel* m_rightOrnament = nullptr;
    QLabel* m_disclosure = nullptr;
    bool m_titleShown = true;
    // What the last layout was made for: a fill that changes none of it keeps the
    // frames, rounded corners and borders as they are.
    struct LayoutKey {
        double screenWidth = -1;
        int rowWidth = -1;
        bool band = false;
        bool dimss = false;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    LayoutKey m_laidOutFor;
};

} // namespace rwa
