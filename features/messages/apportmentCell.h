#pragma once
// A row of the messages tab: the round avatar (or the fixed row's icon), the title,
// the second line, the date and the round unread badge.
#include "features/messages/RWAChatModel.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QStringList>

namespace rwa {

class apportmentCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 75;
    static constexpr double kAvatarSide = 50;
    static constexpr double kBadgeSide = 22;
    static QFont badgeFontFitting(const QString& text, int pixelSize);

    explicit apportmentCell(const QString& reuseIdentifier = QStringLiteral("cell1"), QWidget* parent = nullptr);

    // Fills the row from its model.
    void sharedSneaker(const RWAChatModel& model);
    // The unread badge after a tap: "0" on a clear background, clear text.
    void clearBadge();

    QLabel* headerView() const { return m_headerView; }
    QLabel* goodMiLabel() const { return m_goodMiLabel; }
    QLabel* goodPitLabel() const { return m_goodPitLabel; }
    QLabel* numberLabel() const { return m_numberLabel; }
    QWidget* goodNumberView() const { return m_goodNumberView; }
    QLabel* goodNumberLabel() const { return m_goodNumberLabel; }

    // The icon names of the fixed rows, shown from the app's images.
    static bool isFixedIcon(const QString& name);
    // The app's pictures the rows show: the placeholder avatar and the fixed rows' icons.
    static QStringList pictureNames();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutParts();
    void setBadgeColours(const QColor& background, const QColor& text);

    QLabel* m_headerView;
    QLabel* m_goodMiLabel;
    QLabel* m_goodPitLabel;
    QLabel* m_numberLabel;
    QWidget* m_goodNumberView;
    QLabel* m_goodNumberLabel;
    // The badge's colours last set: its style sheet is parsed and the badge polished
    // again only when they change.
    QColor m_badgeBackground;
    QColor m_badgeText;
};

} // namespace rwa
