/*
 * Draws one system notice as a table row whose text is cut to one line or shown whole, depending
 * on the height stored in the row's model. A fill puts the model's values into the labels, keeps
 * the row height and then places the parts, so a resize can repeat the layout without the model.
 * The text is measured against a width taken from the screen, not from the cell, so the result
 * does not depend on whether the cell has its final size yet.
 */
#include "features/messages/systemTableViewCell.h"

#include "foundation/models/ServiceImage.h"
#include "features/messages/MessageDates.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "foundation/ui/WrappedLabel.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/views/Window.h"

#include <QFontMetricsF>
#include <QTransform>
#include <QUrl>

namespace rwa {

namespace {
constexpr int kAvatar = 44;

// Plain text format keeps any markup in a name or notice from being interpreted.
template <class Label = QLabel>
Label* label(QWidget* parent, const char* name, double size, const QColor& colour)
{
    auto* l = new Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}
} // namespace

systemTableViewCell::systemTableViewCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("systemTableViewCell"));
    QWidget* c = contentView();
    m_image = new QLabel(c);
    m_image->setObjectName(QStringLiteral("systemImageVIew"));
    m_image->setScaledContents(true);
    m_image->setStyleSheet(QStringLiteral("QLabel { background: red; border-radius: %1px; }").arg(kAvatar / 2));
    m_title = label(c, "systemTitleLabel", 15, QColor(51, 51, 51));
    // Expanded, the text breaks as it was measured for the row's height.
    m_content = label<WrappedLabel>(c, "systemContentLabel", 14, QColor(102, 102, 102));
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_date = label(c, "systemDateLabel", 12, QColor(177, 178, 177));
    m_clock = new QLabel(c);
    m_clock->setObjectName(QStringLiteral("systemTimeImageView"));
    m_clock->setPixmap(Bundle::image(QStringLiteral("time")));
    m_clock->setScaledContents(true);
    m_arrow = new QLabel(c);
    m_arrow->setObjectName(QStringLiteral("systemPitcImageView"));
    m_arrow->setAlignment(Qt::AlignCenter);
    layoutParts();
}

double systemTableViewCell::contentWidth()
{
    // On a screen 375 wide this is 294: the text starts at 66 and ends at 360.
    return Application::mainScreenSize().width() - 81;
}

void systemTableViewCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    layoutParts();
}

void systemTableViewCell::layoutParts()
{
    // A cell still narrower than 320 is laid out as 320 wide, which keeps the widths below
    // positive.
    const int w = std::max(width(), 320);
    m_image->setGeometry(12, 12, kAvatar, kAvatar);
    // Has to follow setGeometry, since the radius is taken from the label's current width.
    ps::setLayerWithCr(m_image, m_image->width() / 2.0); // a circle
    m_title->setGeometry(kContentLeft, 10, w - kContentLeft - 110, 22);
    m_clock->setGeometry(w - 100, 14, 12, 12);
    m_date->setGeometry(w - 84, 10, 72, 20);
    // The text sits 36 points down; an expanded row gives it the measured height.
    const double textHeight = std::max(20.0, m_rowHeight - kChrome);
    // A row 132.5 high leaves 60 for the text; a collapsed row of 75 would leave 2.5, so the
    // minimum of 20 applies.
    m_content->setGeometry(kContentLeft, 36, int(contentWidth()), int(std::ceil(textHeight)));
    m_arrow->setGeometry(w - 26, int(m_rowHeight) - 22, 14, 14);
}

void systemTableViewCell::sharedSneaker(const systemModel& model)
{
    ImageLoader::setImage(m_image, serviceImageUrl(model.MainPhoto), Bundle::image(QStringLiteral("noavatar_middle")));
    m_title->setText(model.displayName);
    // The label may get a shortened copy below, so the whole text is kept for expandContent.
    m_full = model.Message;
    m_content->setText(model.Message);
    m_date->setText(messageDates::noticeDateText(model.PushDate));
    // A height of 0, the model's default, counts as collapsed.
    m_rowHeight = model.height > 0 ? model.height : kCollapsedHeight;
    // A text that fits on one line wraps by character; a longer one is cut at the tail
    // while its row is collapsed.
    const double oneLine = QFontMetricsF(m_content->font()).horizontalAdvance(model.Message);
    // A text exactly as wide as the column already counts as too long.
    const bool fits = oneLine < contentWidth();
    const bool expanded = m_rowHeight > kCollapsedHeight;
    m_content->setWordWrap(fits || expanded);
    if (!fits && !expanded) {
        m_content->setText(QFontMetricsF(m_content->font()).elidedText(model.Message, Qt::ElideRight, contentWidth()));
    }
    m_turned = expanded;
    // Fetched again on each fill, so a reused cell starts from the unturned arrow.
    QPixmap arrow = Bundle::image(QStringLiteral("arrow"));
    if (m_turned) arrow = arrow.transformed(QTransform().rotate(180));
    m_arrow->setPixmap(arrow);
    // Comes last because the text height and the arrow's position depend on the m_rowHeight set
    // above.
    layoutParts();
}

// The result covers the text alone, without kChrome. m_rowHeight stays as it was, so layoutParts
// uses a new height only after a fill with a model that carries it.
double systemTableViewCell::expandContent()
{
    // Clicks on the text pass through to the widget beneath it.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_content->setWordWrap(true);
    const QString text = m_full;
    m_content->setText(text);
    const double h = std::ceil(sizeWithFont(text, m_content->font(), QSizeF(contentWidth(), 1e6)).height());
    m_content->resize(m_content->width(), int(h));
    return h;
}

} // namespace rwa
