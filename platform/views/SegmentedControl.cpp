/*
 * Draws a row of near-equal segments and turns a press and release on the same one into a
 * selection. Titles, enabled flags and badge labels are lists sharing one index; syncSegments
 * brings the other two to the length of the titles whenever segments are added or removed.
 * Drawing, hit testing and badge placement all take their geometry from segmentRect, so they
 * agree. A click that changes the selection emits valueChanged, while selecting from code just
 * repaints.
 */
#include "platform/views/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rwa {

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent), m_titles(titles)
{
    setObjectName(QStringLiteral("segmentedControl"));
    setAttribute(Qt::WA_Hover, true);
    syncSegments();
}

QString SegmentedControl::titleForSegment(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index] : QString();
}

void SegmentedControl::setTitleForSegment(const QString& title, int index)
{
    if (index < 0 || index >= m_titles.size()) return;
    m_titles[index] = title;
    update();
}

// An index out of range is brought to the nearer end. The selection stays on the same title:
// inserting at 1 while 2 is selected moves it to 3.
void SegmentedControl::insertSegment(const QString& title, int index)
{
    index = std::clamp(index, 0, int(m_titles.size()));
    m_titles.insert(index, title);
    m_enabled.insert(index, true);
    if (m_selected >= index) ++m_selected;
    syncSegments();
}

void SegmentedControl::removeAllSegments()
{
    m_titles.clear();
    m_enabled.clear();
    m_selected = kNoSegment;
    syncSegments();
}

void SegmentedControl::syncSegments()
{
    while (m_enabled.size() < m_titles.size()) m_enabled.append(true);
    while (m_enabled.size() > m_titles.size()) m_enabled.removeLast();
    // Labels come and go at the tail only, so the number in each name stays the label's index.
    while (m_badges.size() < m_titles.size()) {
        auto* b = new QLabel(this);
        b->setObjectName(QStringLiteral("segment.badge.%1").arg(m_badges.size()));
        b->setAlignment(Qt::AlignCenter);
        b->setStyleSheet(QStringLiteral("background:red;color:white;font-size:13px;border-radius:10px;"));
        b->hide();
        m_badges.append(b);
    }
    while (m_badges.size() > m_titles.size()) delete m_badges.takeLast();
    layoutBadges();
    update();
}

// An index outside the segments clears the selection. The enabled flag is not checked here, only
// on a press.
void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index < 0 || index >= m_titles.size()) index = kNoSegment;
    if (index == m_selected) return;
    m_selected = index;
    update();
}

void SegmentedControl::setTintColor(const QColor& c)
{
    m_tint = c;
    update();
}

void SegmentedControl::setSelectedTitleColor(const QColor& c)
{
    m_selectedTitle = c;
    update();
}

void SegmentedControl::setEnabledForSegment(bool enabled, int index)
{
    if (index < 0 || index >= m_enabled.size()) return;
    m_enabled[index] = enabled;
    update();
}

bool SegmentedControl::isEnabledForSegment(int index) const
{
    return index >= 0 && index < m_enabled.size() && m_enabled[index];
}

void SegmentedControl::setBadge(int index, const QString& text)
{
    QLabel* b = badgeLabel(index);
    if (!b) return;
    b->setText(text);
    bool ok = false;
    // A number shows from 1 up, so "3" shows while "0" and "-1" hide. Other text, even a number
    // too large for an int, shows unless it is blank.
    const int n = text.trimmed().toInt(&ok);
    b->setVisible(ok ? n >= 1 : !text.trimmed().isEmpty());
    b->raise();
}

QString SegmentedControl::badge(int index) const
{
    QLabel* b = badgeLabel(index);
    return b ? b->text() : QString();
}

QLabel* SegmentedControl::badgeLabel(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges[index] : nullptr;
}

// Each segment ends where the next begins, so rounding leaves no gaps: a width of 100 with 3
// segments splits at 33 and 66. The index check also rules out dividing by zero.
QRect SegmentedControl::segmentRect(int index) const
{
    const int n = numberOfSegments();
    if (index < 0 || index >= n) return {};
    const int x0 = width() * index / n;
    const int x1 = width() * (index + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

int SegmentedControl::segmentAt(const QPoint& pos) const
{
    if (!rect().contains(pos)) return kNoSegment;
    for (int i = 0; i < numberOfSegments(); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return kNoSegment;
}

QSize SegmentedControl::sizeHint() const
{
    return QSize(std::max(1, numberOfSegments()) * 80, 30);
}

void SegmentedControl::layoutBadges()
{
    for (int i = 0; i < m_badges.size(); ++i) {
        const QRect r = segmentRect(i);
        // At the segment's right end, inside the control (a child outside it would be cut off).
        m_badges[i]->setGeometry(r.right() - kBadgeSize - 3, (height() - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
    }
}

void SegmentedControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutBadges();
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the one-pixel outline on pixel centres, inside the widget.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(outer, 4, 4);
    p.setClipPath(clip);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRect r = segmentRect(i);
        const bool selected = i == m_selected;
        const bool pressed = i == m_pressed && !selected;
        if (selected) p.fillRect(r, m_tint);
        else if (pressed) {
            QColor c = m_tint;
            c.setAlphaF(0.2);
            p.fillRect(r, c);
        }
        QColor text = selected ? m_selectedTitle : m_tint;
        if (!m_enabled[i]) text.setAlphaF(0.4);
        p.setPen(text);
        QFont f = font();
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, m_titles[i]);
        // Drawn after this segment's fill, which would otherwise cover it.
        if (i > 0) {
            p.setPen(QPen(m_tint, 1));
            p.drawLine(QPointF(r.left() + 0.5, 0), QPointF(r.left() + 0.5, height()));
        }
    }
    // The clip runs along the middle of the outline and would cut off its outer half.
    p.setClipping(false);
    p.setPen(QPen(m_tint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, 4, 4);
}

// Only marks the segment; the selection waits for the release. A disabled segment is not marked.
void SegmentedControl::mousePressEvent(QMouseEvent* e)
{
    const int i = segmentAt(e->position().toPoint());
    m_pressed = isEnabledForSegment(i) ? i : kNoSegment;
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* e)
{
    // Cleared before the checks, so the pressed look goes away even when the release lands
    // elsewhere and selects nothing.
    const int pressed = m_pressed;
    m_pressed = kNoSegment;
    update();
    if (!isEnabled() || pressed == kNoSegment || segmentAt(e->position().toPoint()) != pressed) return;
    if (pressed == m_selected) return;
    // Stored before the signal, so a listener that reads the selection gets the new one.
    m_selected = pressed;
    update();
    emit valueChanged(pressed);
}

} // namespace rwa
