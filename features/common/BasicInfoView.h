#pragma once
// The rows of a member's basic and detailed facts on the member card: a header
// per section and one row per fact (an icon glyph of "iconfont" and the value).
// Value labels carry the tags 10 to 26 (basic 10..14, detail 15..26); a row
// whose value is empty is hidden and takes no room. The view is as high as its
// shown rows (24 each) and headers (40 each), which `viewHeight` records.
//
//     auto* info = new BasicInfoView(card);
//     info->type = 2;            // a full profile: the number row shows MemberID
//     info->initData(member);    // fills, hides the empty rows, sizes itself
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace rwa {

class MemberInfo;

class BasicInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFirstTag = 10;
    static constexpr int kLastTag = 26;
    static constexpr int kFirstDetailTag = 15;
    static constexpr double kRowHeight = 24;
    static constexpr double kHeaderHeight = 40;

    explicit BasicInfoView(QWidget* parent = nullptr);

    // 2 on a full profile (the number row shows MemberID and records it in
    // AppState::ToMberIDStr); anything else shows ToIDNo into ToIDNoStr.
    qint64 type = 0;
    double viewHeight = 0;

    // Fills the rows from the record (a MemberInfo or a PreviewModel), hides the
    // empty ones and sizes the view.
    void initData(const MemberInfo& member);

    QLabel* basetext = nullptr;
    QLabel* detailtext = nullptr;
    QWidget* childView = nullptr;

    // The value label and icon label of the row with `tag` (10..26), or nullptr.
    QLabel* valueLabel(int tag) const;
    QLabel* iconLabel(int tag) const;
    // The row container of `tag` (the value label's parent).
    QWidget* rowView(int tag) const;
    // The glyph of each row, by tag.
    static char16_t glyphForTag(int tag);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void initControlIcon();
    void layoutRows();

    QLabel* m_values[kLastTag - kFirstTag + 1] = {};
    QLabel* m_icons[kLastTag - kFirstTag + 1] = {};
    QWidget* m_rows[kLastTag - kFirstTag + 1] = {};
    double m_rowHeights[kLastTag - kFirstTag + 1] = {};
    double m_baseHeight = kHeaderHeight;
    double m_detailHeight = kHeaderHeight;
};

} // namespace rwa
