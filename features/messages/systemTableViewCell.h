#pragma once
// A row of the system notices: the sender's round avatar, name, the text (one line
// while collapsed, all of it when the row is expanded), the clock image, the date
// and the arrow that turns over on an expanded row.
#include "features/messages/systemModel.h"
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class systemTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kCollapsedHeight = 75;
    // Everything but the text fits in this much of an expanded row.
    static constexpr double kChrome = 68 + 4.5;
    static constexpr int kContentLeft = 66;

    explicit systemTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);
    void sharedSneaker(const systemModel& model);
    // Lays the text out whole (the tapped row) and returns its measured height.
    double expandContent();

    QLabel* systemImageVIew() const { return m_image; }
    QLabel* systemTitleLabel() const { return m_title; }
    QLabel* systemContentLabel() const { return m_content; }
    QLabel* systemDateLabel() const { return m_date; }
    QLabel* systemTimeImageView() const { return m_clock; }
    QLabel* systemPitcImageView() const { return m_arrow; }
    bool arrowTurned() const { return m_turned; }
    // The width the text runs in: the screen width less 81.
    static double contentWidth();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutParts();
    QLabel* m_image;
    QLabel* m_title;
    QLabel* m_content;
    QLabel* m_date;
    QLabel* m_clock;
    QLabel* m_arrow;
    bool m_turned = false;
    QString m_full; // the whole text of the row
    double m_rowHeight = kCollapsedHeight;
};

} // namespace rwa
