/*
 * Shows a title, a count and a cloud of coloured labels that wrap into rows, or a hint when there
 * are no texts. refreshTerm() fills the cloud from a list of texts and works out the height the
 * view needs, while layoutChrome() places the fixed parts at each resize. Labels are reused
 * between fills, so the label list may be longer than the texts. A click anywhere in the view is
 * reported through tapped().
 */
#include "features/common/TermView.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/views/ShowTogether.h"
#include "platform/views/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace rwa {

QColor TermView::blue()
{
    return rgb255(109, 162, 216);
}
QColor TermView::pink()
{
    return rgb255(240, 151, 163);
}

namespace {

// One rounded, coloured label of the cloud, drawn by itself (no style sheet:
// a cloud is refilled on every member).
class TermLabel : public QLabel {
public:
    TermLabel(const QString& text, const QColor& fill, QWidget* parent) : QLabel(text, parent) { setFill(fill); }

    void setFill(const QColor& fill)
    {
        // Skips the repaint when a refill gives the label the colour it already has. A new label
        // starts with an invalid colour, so its first fill passes.
        if (fill == m_fill) return;
        m_fill = fill;
        setProperty("fillColor", fill);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        p.fillPath(path, m_fill);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill;
};

} // namespace

TermView::TermView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TermView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    line = new QLabel(this);
    line->setObjectName(QStringLiteral("line"));
    line->setAutoFillBackground(true);
    QPalette lp = line->palette();
    lp.setColor(QPalette::Window, blue());
    line->setPalette(lp);

    title = new QLabel(QStringLiteral("择偶条件"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(systemFontOfSize(15));

    numberLabel = new QLabel(QStringLiteral("0"), this);
    numberLabel->setObjectName(QStringLiteral("numberLabel"));
    numberLabel->setAlignment(Qt::AlignCenter);
    numberLabel->setFont(systemFontOfSize(12));
    numberLabel->setStyleSheet(QStringLiteral("color: rgb(109,162,216);"));
    ps::setBorderWithColor(numberLabel, blue(), 1);
    // Half of the height of 18 set in layoutChrome(), which makes the ends of the badge round.
    ps::setLayerWithCr(numberLabel, 9);

    labelView = new QWidget(this);
    labelView->setObjectName(QStringLiteral("labelView"));
    // Clicks on the labels pass through to this view, whose mouseReleaseEvent() reports them.
    labelView->setAttribute(Qt::WA_TransparentForMouseEvents);

    actionview = new QWidget(this);
    actionview->setObjectName(QStringLiteral("actionview"));
    actionview->setAttribute(Qt::WA_TransparentForMouseEvents);
    actionIcon = new QLabel(actionview);
    actionIcon->setObjectName(QStringLiteral("actionIcon"));
    actionIcon->setFont(iconFont(14));
    actionIcon->setStyleSheet(QStringLiteral("color: #999999;"));
    actionTitle = new QLabel(QStringLiteral("暂未填写，点击填写"), actionview);
    actionTitle->setObjectName(QStringLiteral("actionTitle"));
    actionTitle->setFont(systemFontOfSize(13));
    actionTitle->setStyleSheet(QStringLiteral("color: #999999;"));
    layoutChrome();
}

void TermView::layoutChrome()
{
    const int w = qMax(width(), 1);
    line->setGeometry(10, 12, 3, 16);
    title->setGeometry(20, 5, 160, 30);
    numberLabel->setGeometry(w - 40, 11, 28, 18);
    // QWidget:: is needed because this class has its own height member, which hides the function.
    // The 40 taken off is the 40 that refreshTerm() adds: 35 above the cloud and 5 below.
    labelView->setGeometry(15, 35, qMax(w - 20, 0), qMax(QWidget::height() - 40, 0));
    actionview->setGeometry(20, 35, qMax(w - 30, 0), 20);
    actionTitle->setGeometry(0, 0, 200, 20);
    actionIcon->setGeometry(204, 0, 20, 20);
}

void TermView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutChrome();
}

void TermView::mouseReleaseEvent(QMouseEvent* e)
{
    // Releasing outside the view cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
    QWidget::mouseReleaseEvent(e);
}

QList<QLabel*> TermView::termLabels() const
{
    QList<QLabel*> shown;
    for (QLabel* l : m_labels)
        if (!l->isHidden()) shown.append(l);
    return shown;
}

void TermView::refreshTerm(const QStringList& texts)
{
    // The labels are made once and refilled; those past the texts wait hidden.
    const double limit = Application::mainScreenSize().width() - 45;
    const QFont font = systemFontOfSize(14);
    double prevX = 0, prevW = 0, rowY = 0;
    QList<QWidget*> shown;
    for (int i = 0; i < texts.size(); ++i) {
        // Colours alternate, and isBlue decides which comes first: when true, items 0, 2 and 4 are
        // blue and the others pink; when false it is the other way round.
        const QColor c = ((i % 2 == 0) == isBlue) ? blue() : pink();
        // The index grows by one at a time, so the list is never more than one label short here.
        if (i == m_labels.size()) {
            auto* made = new TermLabel(texts[i], c, labelView);
            made->setObjectName(QStringLiteral("termLabel"));
            made->setTextFormat(Qt::PlainText);
            made->setFont(font);
            made->setAlignment(Qt::AlignCenter);
            m_labels.append(made);
        }
        // Valid because the labels appended above are TermLabel objects; any other kind of label
        // in the list would break this cast.
        auto* label = static_cast<TermLabel*>(m_labels[i]);
        label->setText(texts[i]);
        label->setFill(c);
        const double w = sizeWithFont(texts[i], font).width() + 10;
        double x = i == 0 ? 0 : prevX + prevW + 10;
        // A label that would cross the limit starts a new row. On a screen 375 wide the limit is
        // 330: after a label at 0 with width 200, the next starts at 210, so a width of 130 would
        // wrap and 120 just fits.
        if (x + w > limit) {
            x = 0;
            rowY += kRowStep;
        }
        label->setGeometry(QRectF(x, rowY, w, kLabelHeight).toRect());
        shown.append(label);
        prevX = x;
        prevW = w;
    }
    showTogether(labelView, shown);
    // Labels left over from a longer list are hidden and keep their old text until they are needed
    // again.
    for (qsizetype i = texts.size(); i < m_labels.size(); ++i) m_labels[i]->hide();
    numberLabel->setText(QString::number(texts.size()));
    if (!texts.isEmpty()) {
        actionview->setHidden(true);
        // This only records the height the view needs; the view is not resized here. With one row,
        // rowY is 0 and the result is kLabelHeight + 40.
        height = rowY + kLabelHeight + 40;
    } else {
        actionview->setHidden(false);
        height = kEmptyHeight;
    }
}

} // namespace rwa
