#include "features/messages/MyTableViewCell.h"

#include "foundation/models/ServiceImage.h"
#include "features/messages/MyLable.h"
#include "foundation/models/AppState.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIImageRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NotificationNames.h"
#include "platform/views/Window.h"

#include <QMouseEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace rwa {

namespace {
QFont bubbleFont()
{
    return systemFontOfSize(MyTableViewCell::kFontSize);
}

// The bubble image stretched by its caps, a left cap of 30 and a top cap of 44: the
// corners and the tail keep their size and only the plain body between them grows,
// drawn at the view's device pixels.
QPixmap stretchedBubble(const QString& name, const QSize& size, qreal devicePixelRatio)
{
    StretchableImage bubble;
    bubble.image = Bundle::image(name);
    bubble.leftCapWidth = 30;
    bubble.topCapHeight = 44;
    return bubble.stretchedTo(size, devicePixelRatio);
}
} // namespace

MyTableViewCell::MyTableViewCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("MyTableViewCell"));
    createUI();
}

void MyTableViewCell::createUI()
{
    QWidget* c = contentView();
    m_head = new QLabel(c);
    m_head->setObjectName(QStringLiteral("headImageView"));
    m_head->setScaledContents(true);
    m_head->setGeometry(5, 5, int(kAvatarSide), int(kAvatarSide));
    m_head->installEventFilter(this);
    m_bubble = new QLabel(c);
    m_bubble->setObjectName(QStringLiteral("messageImageView"));
    m_bubble->setGeometry(50, 5, int(screenWidth() - 100), 44);
    m_bubble->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label = new MyLable(m_bubble);
    m_label->setWordWrap(true);
    m_label->setFont(bubbleFont());
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setGeometry(33, 4, int(screenWidth() - 143), 30);
}

double MyTableViewCell::textHeight(const QString& message)
{
    if (message.isEmpty()) return 0;
    return sizeWithFont(message, bubbleFont(), QSizeF(screenWidth() - 143, 1e7)).height();
}

double MyTableViewCell::rowHeight(const QString& message)
{
    return textHeight(message) + 30;
}

void MyTableViewCell::setCellWithModel(const DataModel& model)
{
    const double w = screenWidth();
    const bool own = model.isSent();
    QRectF head = own ? QRectF(w - 49, 5, 44, 44) : QRectF(5, 5, 44, 44);
    QRectF bubble = own ? QRectF(53, 5, w - 100, 44) : QRectF(50, 5, w - 100, 44);
    QRectF label = own ? QRectF(22, 4, w - 143, 30) : QRectF(33, 4, w - 143, 30);
    const double h = textHeight(model.message);
    if (h > 30) {
        bubble.setHeight(h + 30);
        label.setHeight(h + 15);
    } else {
        // As wide as the line the label lays out (joiners and zero-width marks measured
        // as the layout measures them), so the text stays on that one line.
        const double one = model.message.isEmpty() ? 0 : sizeWithFont(model.message, bubbleFont(), QSizeF(w - 143, 1e7)).width();
        if (own) {
            bubble = QRectF(head.left() - (one + 35), 5, one + 35, 44);
            label = QRectF(13, 4, one, 30);
        } else {
            bubble = QRectF(50, 5, one + 40, 44);
            label = QRectF(22, 4, one, 30);
        }
    }
    const auto px = [](const QRectF& r) { return QRect(qRound(r.x()), qRound(r.y()), qCeil(r.width()), qCeil(r.height())); };
    m_head->setGeometry(px(head));
    m_bubble->setGeometry(px(bubble));
    // A bubble of several lines starts 5 points down its row and is as high as the row,
    // so its last 5 points lie below the row and are never seen: its picture is stretched
    // to the part the row shows, and its rounded foot stays in view.
    QSize picture = px(bubble).size();
    if (h > 30) picture.setHeight(std::min(picture.height(), int(std::floor(rowHeight(model.message))) - px(bubble).y()));
    m_bubble->setPixmap(stretchedBubble(own ? QStringLiteral("chatto_bg_normal") : QStringLiteral("chatfrom_bg_normal"), picture,
                                        m_bubble->devicePixelRatioF()));
    m_label->setGeometry(px(label));
    ps::setLayerWithCr(m_head, m_head->width() / 2.0); // a circle
    ImageLoader::setImage(m_head, serviceImageUrl(model.mainPhoto), Bundle::image(QStringLiteral("noavatar_middle")));
    m_label->setText(model.message);
    m_model = model;
}

bool MyTableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_head && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && m_head->rect().contains(me->position().toPoint())) {
            NotificationCenter::defaultCenter().post(m_model.isSent() ? notify::kChatOwnAvatar : notify::kChatCounterpartAvatar);
            return true;
        }
    }
    if (watched == m_head && event->type() == QEvent::MouseButtonPress) return true;
    return TableViewCell::eventFilter(watched, event);
}

} // namespace rwa
