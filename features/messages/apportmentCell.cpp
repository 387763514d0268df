#include "features/messages/apportmentCell.h"

#include "foundation/models/ServiceImage.h"
#include "features/messages/MessageDates.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/ValueReading.h"

#include <QFontMetricsF>
#include <QUrl>

namespace rwa {

namespace {
const QString kPlaceholder = QStringLiteral("noavatar_middle");

QLabel* plainLabel(QWidget* parent, const char* name, double fontSize, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // server texts are shown as they are
    label->setFont(systemFontOfSize(fontSize));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}
} // namespace

apportmentCell::apportmentCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("apportmentCell"));
    QWidget* c = contentView();
    m_headerView = new QLabel(c);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setScaledContents(true);
    m_headerView->setPixmap(Bundle::image(kPlaceholder));
    m_goodMiLabel = plainLabel(c, "goodMiLabel", 16, QColor(51, 51, 51));
    m_goodPitLabel = plainLabel(c, "goodPitLabel", 13, QColor(147, 148, 149));
    m_numberLabel = plainLabel(c, "numberLabel", 12, QColor(177, 178, 177));
    m_numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_goodNumberView = new QWidget(c);
    m_goodNumberView->setObjectName(QStringLiteral("goodNumberView"));
    m_goodNumberLabel = plainLabel(m_goodNumberView, "goodNumberLabel", 16, Qt::white);
    m_goodNumberLabel->setAlignment(Qt::AlignCenter);
    m_goodNumberLabel->setAutoFillBackground(true);
    // The badge of a row without unread messages (filling the row sets it again).
    setBadgeColours(Qt::transparent, Qt::white);
    layoutParts();
}

QStringList apportmentCell::pictureNames()
{
    return {kPlaceholder, QStringLiteral("praiseMe"), QStringLiteral("praisePhoto"), QStringLiteral("visited"),
            QStringLiteral("system")};
}

bool apportmentCell::isFixedIcon(const QString& name)
{
    return name == QLatin1String("system") || name == QLatin1String("praiseMe") || name == QLatin1String("praisePhoto")
           || name == QLatin1String("visited");
}

void apportmentCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    layoutParts();
}

void apportmentCell::layoutParts()
{
    const int w = std::max(width(), 320);
    m_headerView->setGeometry(12, int((kRowHeight - kAvatarSide) / 2), int(kAvatarSide), int(kAvatarSide));
    m_goodMiLabel->setGeometry(74, 14, w - 74 - 90, 24);
    m_numberLabel->setGeometry(w - 90, 14, 78, 20);
    m_goodPitLabel->setGeometry(74, 42, w - 74 - 44, 20);
    m_goodNumberView->setGeometry(w - 12 - int(kBadgeSide), 41, int(kBadgeSide), int(kBadgeSide));
    // The count fits the disc (badgeFontFitting), so the label never shortens it to "9…".
    m_goodNumberLabel->setGeometry(m_goodNumberView->rect());
    // Round avatar and badge: corner radius half the width, clipped.
    ps::setLayerWithCr(m_headerView, m_headerView->width() / 2.0);         // a circle
    ps::setLayerWithCr(m_goodNumberView, m_goodNumberView->width() / 2.0); // a circle
}

// The badge's font of `pixelSize`, its letters set closer where the text would be wider
// than the disc less a pixel each side ("99+" in this system font is wider than the
// phone's): the count stays whole and inside the circle.
QFont apportmentCell::badgeFontFitting(const QString& text, int pixelSize)
{
    QFont font = systemFontOfSize(pixelSize);
    const qreal room = kBadgeSide - 2;
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > room && text.size() > 1) font.setLetterSpacing(QFont::AbsoluteSpacing, -(wide - room) / (text.size() - 1));
    return font;
}

void apportmentCell::setBadgeColours(const QColor& background, const QColor& text)
{
    if (background == m_badgeBackground && text == m_badgeText) return;
    m_badgeBackground = background;
    m_badgeText = text;
    m_goodNumberLabel->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                                         .arg(background.alpha() == 0 ? QStringLiteral("transparent") : background.name(),
                                              text.alpha() == 0 ? QStringLiteral("transparent") : text.name()));
    QPalette p = m_goodNumberLabel->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    m_goodNumberLabel->setPalette(p);
}

void apportmentCell::sharedSneaker(const RWAChatModel& model)
{
    const QPixmap placeholder = Bundle::image(kPlaceholder);
    if (isFixedIcon(model.mainPhoto)) {
        ImageLoader::setImage(m_headerView, QUrl(), Bundle::image(model.mainPhoto));
    } else {
        ImageLoader::setImage(m_headerView, serviceImageUrl(model.mainPhoto), placeholder);
    }
    m_goodMiLabel->setText(model.displayname);
    // The row's one line shows the start of a message of several lines.
    m_goodPitLabel->setText(asOneLine(model.message));

    const qint64 unread = readInteger(model.NoReadFlag);
    if (unread >= 100) {
        m_goodNumberLabel->setText(QStringLiteral("99+"));
        m_goodNumberLabel->setFont(badgeFontFitting(QStringLiteral("99+"), 12));
    } else {
        m_goodNumberLabel->setText(QString::number(unread));
        m_goodNumberLabel->setFont(systemFontOfSize(unread >= 10 ? 15 : 16));
    }
    if (unread != 0) setBadgeColours(Qt::red, Qt::white);
    else setBadgeColours(Qt::transparent, Qt::white);
    // A row without unread messages shows no badge at all.
    m_goodNumberView->setVisible(unread != 0);

    m_numberLabel->setText(messageDates::rowDateText(model.date));
}

void apportmentCell::clearBadge()
{
    m_goodNumberLabel->setText(QStringLiteral("0"));
    setBadgeColours(Qt::transparent, Qt::transparent);
    m_goodNumberView->hide();
}

} // namespace rwa
