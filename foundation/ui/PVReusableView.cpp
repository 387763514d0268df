/*
 * Lays out two labels by hand across a header strip: each resize and each change of the title's
 * offset places both again, the title in the left half and the label in the right.
 */
#include "foundation/ui/PVReusableView.h"

#include "foundation/ui/NSStringRwa.h"

namespace rwa {

PVReusableView::PVReusableView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PVReusableView"));
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(systemFontOfSize(13));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(systemFontOfSize(15));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label = label;
    m_title = title;
    resize(375, 40);
}

PVReusableView* PVReusableView::fromNib(QWidget* parent)
{
    return new PVReusableView(parent);
}

void PVReusableView::setLeftTitle(double constant)
{
    m_leftTitle = constant;
    layoutLabels();
}

void PVReusableView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutLabels();
}

void PVReusableView::layoutLabels()
{
    const int w = width(), h = height();
    const int left = qRound(m_leftTitle);
    // At width 375 and offset 15, w / 2 is 187 and the title is 172 wide. An offset past the
    // middle gives width 0, not a negative one.
    if (m_title) m_title->setGeometry(left, 0, qMax(0, w / 2 - left), h);
    if (m_label) m_label->setGeometry(w / 2, 0, w / 2 - 15, h);
}

} // namespace rwa
