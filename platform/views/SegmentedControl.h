#pragma once
// A segmented control: a row of equal segments with titles, one of them selected.
// The tint colour draws the border, the dividers and the selected segment's fill;
// the unselected titles are drawn in the tint, the selected one in the selected
// title colour. A click on a segment selects it and emits valueChanged; setting
// the index from code emits nothing, as on a phone. Each segment can carry a small
// red badge with a count at its right end (hidden when the text is empty or reads below 1).
#include <QColor>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace rwa {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;
    static constexpr int kBadgeSize = 20;

    explicit SegmentedControl(const QStringList& titles = {}, QWidget* parent = nullptr);

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegment(int index) const;
    void setTitleForSegment(const QString& title, int index);
    void insertSegment(const QString& title, int index);
    void removeAllSegments();

    int selectedSegmentIndex() const { return m_selected; }
    // Out-of-range indices select nothing (kNoSegment).
    void setSelectedSegmentIndex(int index);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& c);
    // The title colour of the selected segment (the control's background by default: white).
    QColor selectedTitleColor() const { return m_selectedTitle; }
    void setSelectedTitleColor(const QColor& c);

    void setEnabledForSegment(bool enabled, int index);
    bool isEnabledForSegment(int index) const;

    // The badge at a segment's right end; the label is named "segment.badge.<i>".
    void setBadge(int index, const QString& text);
    QString badge(int index) const;
    QLabel* badgeLabel(int index) const;

    // The rectangle of segment `index` in the control's coordinates.
    QRect segmentRect(int index) const;
    int segmentAt(const QPoint& pos) const;

    QSize sizeHint() const override;

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void syncSegments();
    void layoutBadges();

    QStringList m_titles;
    QList<bool> m_enabled;
    QList<QLabel*> m_badges;
    int m_selected = kNoSegment;
    int m_pressed = kNoSegment;
    QColor m_tint = QColor(0, 122, 255);
    QColor m_selectedTitle = Qt::white;
};

} // namespace rwa
