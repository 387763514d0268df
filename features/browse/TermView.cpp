/*
 * Shows a white panel with a heading, a count and either a row-wrapped set of coloured labels or a
 * prompt to fill them in. The constructor builds the fixed children once and layoutChrome places
 * them again on each resize, while refreshTerm throws away the old labels and builds new ones.
 * refreshTerm does not resize the widget: it leaves the height it needs in the member `height`,
 * for the owner to apply. A left click released inside the panel emits tapped.
 */
#include "features/browse/TermView.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/views/Window.h"

#include <QMouseEvent>

namespace rwa {

QColor TermView::blue() { return rgb255(109, 162, 216); }
QColor TermView::pink() { return rgb255(240, 151, 163); }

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
    ps::setLayerWithCr(numberLabel, 9);

    labelView = new QWidget(this);
    labelView->setObjectName(QStringLiteral("labelView"));
    // Clicks pass through this container, and through actionview below, so that they reach
    // mouseReleaseEvent of the panel itself.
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
    // The member `height` hides QWidget::height(), so the real height has to be asked for by its
    // qualified name. The 40 taken off matches the 40 that refreshTerm adds.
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
    // A press that is dragged off the panel before release does not count as a tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit tapped();
    QWidget::mouseReleaseEvent(e);
}

QList<QLabel*> TermView::termLabels() const
{
    return labelView->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

void TermView::refreshTerm(const QStringList& texts)
{
    for (QLabel* l : termLabels()) delete l;
    // Rows wrap by the screen's width, not the panel's: a 375 wide screen gives a limit of 330.
    const double limit = Application::mainScreenSize().width() - 45;
    const QFont font = systemFontOfSize(14);
    double prevX = 0, prevW = 0, rowY = 0;
    for (int i = 0; i < texts.size(); ++i) {
        auto* label = new QLabel(texts[i], labelView);
        label->setObjectName(QStringLiteral("termLabel"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        // Colours alternate, and isBlue picks the first: when true, labels 0, 2, 4 are blue and 1,
        // 3 pink; when false, the reverse.
        const QColor c = ((i % 2 == 0) == isBlue) ? blue() : pink();
        label->setStyleSheet(QStringLiteral("color: white; background-color: %1;").arg(c.name()));
        ps::setLayerWithCr(label, 12);
        const double w = sizeWithFont(texts[i], font).width() + 10;
        double x = i == 0 ? 0 : prevX + prevW + 10;
        // With a limit of 330, a label 50 wide after one at 250 that is 60 wide would start at 320
        // and end at 370, so it opens the next row at 0.
        if (x + w > limit) {
            x = 0;
            rowY += kRowStep;
        }
        label->setGeometry(QRectF(x, rowY, w, kLabelHeight).toRect());
        // A child added to a parent that is already visible stays hidden until shown.
        label->show();
        prevX = x;
        prevW = w;
    }
    numberLabel->setText(QString::number(texts.size()));
    if (!texts.isEmpty()) {
        actionview->setHidden(true);
        height = rowY + kLabelHeight + 40;
    } else {
        actionview->setHidden(false);
        height = kEmptyHeight;
    }
}

} // namespace rwa
