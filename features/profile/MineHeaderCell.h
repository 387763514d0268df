#pragma once
// The shortcut cell of the "我的" tab: a strip with the profile-completeness line
// ("档案修改 %@％") and a small round picture (tag 107), and six shortcuts, tags 101 to
// 106: own data, photos, mate criteria, identity, phone and settings. The shortcuts
// 101 to 105 carry a round mark (tags 201 to 205) that shows what is incomplete. A
// tap on a tagged view reports its tag to the delegate.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class MineHeaderCellDelegate {
public:
    virtual ~MineHeaderCellDelegate() = default;
    virtual void inputString(qint64 tag) = 0;
};

class RWImageView;

class MineHeaderCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kShortcutsHeight = 177; // the cell is mineImage's height plus this
    static constexpr double kStripHeight = 29;      // the height of mineImage

    explicit MineHeaderCell(const QString& reuseIdentifier = QStringLiteral("MineHeaderCell"));

    // The six shortcut icons.
    QLabel* fileIcon = nullptr;
    QLabel* photoIcon = nullptr;
    QLabel* mateIcon = nullptr;
    QLabel* userIcon = nullptr;
    QLabel* privacyIcon = nullptr;
    QLabel* setIcon = nullptr;
    RWImageView* headerImage = nullptr;
    RWImageView* mineImage = nullptr;
    QLabel* fileModify = nullptr;
    // The five marks.
    QLabel* MemberProfileStatus = nullptr;
    QLabel* PtotoStatus = nullptr;
    QLabel* MateStatus = nullptr;
    QLabel* IDCardStatus = nullptr;
    QLabel* PhoneVerifyStatus = nullptr;
    MineHeaderCellDelegate* delegate = nullptr;
    qint64 i = 0; // layout passes so far

    // The shortcut of a tag (101 to 106).
    QPushButton* shortcut(int tag) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void report(int tag);
    QPushButton* m_shortcuts[6] = {};
};

} // namespace rwa
