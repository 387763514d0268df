/*
 * Builds six text rows and stacks them, each as high as its wrapped text needs. The first resize
 * event with a positive width measures the rows, fixes the panel's height and then tells the
 * subclass through sized() and others through heightFixed. Texts therefore have to be in place
 * before that event.
 */
#include "features/dating/RestRowsPanel.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace rwa {

namespace {
constexpr double kMargin = 10;
constexpr double kGap = 8;
constexpr double kMapSide = 40;
} // namespace

RestRowsPanel::RestRowsPanel(const QString& objectName, bool withMapButton, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    static const char* const names[6] = {"title", "phone", "trait", "consume", "work", "address"};
    for (int n = 0; n < 6; ++n) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(names[n]));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFont(systemFontOfSize(n == 0 ? 15 : 14));
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, n == 0 ? QColor(51, 51, 51) : QColor(102, 102, 102));
        l->setPalette(lp);
        m_label[n] = l;
    }
    if (withMapButton) {
        m_mapbtn = new QPushButton(this);
        m_mapbtn->setObjectName(QStringLiteral("mapbtn"));
        m_mapbtn->setFont(iconFont(24));
        m_mapbtn->setText(glyphText(0xE642));
        m_mapbtn->setCursor(Qt::PointingHandCursor);
        m_mapbtn->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(brandPink().name()));
    }
}

// Calling resize() here can raise another resize event; the counter i is already 1 by then, so the
// nested event returns early and does not recurse.
void RestRowsPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (width() <= 0) return;
    ++i;
    if (i != 1) return;
    layoutRows();
    const QLabel* a = address();
    // When every text fits into 20, the address row starts at 10 + 5 * 28 = 150 and the panel
    // becomes 150 + 20 + 40 = 210 high.
    rowsHeight = a->y() + a->height() + 40;
    resize(width(), int(std::ceil(rowsHeight)));
    sized();
    emit heightFixed();
}

void RestRowsPanel::layoutRows()
{
    const double w = width();
    double y = kMargin;
    for (int n = 0; n < 6; ++n) {
        QLabel* l = m_label[n];
        // Only the address row gives up room for the map button. At a width of 355 the other rows
        // are 335 wide and the address 295, ending at 305 where the button begins.
        const double textWidth = w - 2 * kMargin - (n == 5 && m_mapbtn ? kMapSide : 0);
        const double h = std::max(20.0, std::ceil(sizeWithFont(l->text(), l->font(), QSizeF(textWidth, 1e6)).height()));
        l->setGeometry(int(kMargin), int(y), int(textWidth), int(h));
        y += h + kGap;
    }
    if (m_mapbtn) {
        const QLabel* a = address();
        // Centred on the address row: for a row at 150 with height 20 the button's top is 140.
        m_mapbtn->setGeometry(int(w - kMargin - kMapSide), int(a->y() + (a->height() - kMapSide) / 2), int(kMapSide),
                              int(kMapSide));
    }
}

} // namespace rwa
