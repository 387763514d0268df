/*
 * Builds a picture row with a dark strip over its lower edge and uses the same widgets again for
 * one activity after another. The constructor makes the widgets and a single click connection,
 * refresh writes an activity into them, and resizeEvent places them from the row's current size.
 * The button's tag carries the row number, so refresh has to run before a click can name the right
 * row.
 */
#include "features/activities/ActivityCell.h"

#include "foundation/models/ServiceImage.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ViewTags.h"

#include <QUrl>

namespace rwa {

ActivityCell::ActivityCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* c = contentView();
    m_imageview1 = new RWImageView(c);
    m_imageview1->setObjectName(QStringLiteral("imageview1"));
    m_imageview1->setContentMode(RWImageView::ScaleAspectFill);
    m_imageview1->setClipsToBounds(true);
    m_imageview1->setUserInteractionEnabled(false);

    m_strip = new QWidget(c);
    m_strip->setObjectName(QStringLiteral("activityStrip"));
    m_strip->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the dark background on the strip itself; a bare rule would pass down
    // to the labels and the button.
    m_strip->setStyleSheet(QStringLiteral("#activityStrip { background: rgba(0, 0, 0, 140); }"));

    auto whiteLabel = [this](const char* name, double size, bool bold) {
        auto* l = new QLabel(m_strip);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);
        l->setFont(systemFontOfSize(size, bold));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    m_title = whiteLabel("title", 16, true);
    m_time = whiteLabel("time", 12, false);
    m_price = whiteLabel("price", 12, false);
    m_price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_actionBtn = new QPushButton(m_strip);
    m_actionBtn->setObjectName(QStringLiteral("actionBtn"));
    m_actionBtn->setFont(systemFontOfSize(14));
    m_actionBtn->setFocusPolicy(Qt::NoFocus);
    m_actionBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent;"
                                              " border: 1.5px solid white; border-radius: 4.5px; }"));
    // The tag is read when the click comes, so this one connection stays right after the cell is
    // reused for another row.
    connect(m_actionBtn, &QPushButton::clicked, this, [this] {
        if (m_onAction) m_onAction(tagOf(m_actionBtn));
    });
}

void ActivityCell::refresh(const ActivityObj& obj, int row)
{
    m_imageview1->setImageWithURL(serviceImageUrl(obj.CoverImgUrl), Bundle::image(QStringLiteral("noavatar_middle")));
    m_title->setText(obj.Title);
    m_time->setText(obj.EndTime);
    const bool over = readInteger(obj.ActivityType) == 0;
    m_actionBtn->setText(over ? QStringLiteral("已结束") : QStringLiteral("立即参与"));
    // Row 0 gives tag 100 and row 3 gives 103; taking 100 off gives the row back.
    setTag(m_actionBtn, row + 100);
}

// The button keeps its old text and tag until the next refresh sets both.
void ActivityCell::prepareForReuse()
{
    m_imageview1->setImage(QPixmap());
    m_title->clear();
    m_time->clear();
    m_price->clear();
}

void ActivityCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_imageview1->setGeometry(10, 10, w - 20, h - 10);
    const int stripH = int(kStripHeight);
    m_strip->setGeometry(10, h - stripH, w - 20, stripH);
    // Inside the strip x counts from its own left edge. In a row 320 wide, sw is 300: title and
    // time run from 12 to 200, the price from 200 to 288 and the button from 208 to 288.
    const int sw = w - 20;
    m_title->setGeometry(12, 8, sw - 12 - 100, 24);
    m_time->setGeometry(12, 36, sw - 12 - 100, 18);
    m_price->setGeometry(sw - 100, 4, 88, 16);
    m_actionBtn->setGeometry(sw - 92, 24, 80, 30);
}

} // namespace rwa
