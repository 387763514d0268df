/*
 * Shared helpers for screens that scroll one content widget, keep a child filling its parent,
 * build image addresses and check replies. The reply checks show the error HUD themselves, so a
 * caller that gets no value, or true from refusedReply(), only has to stop. A reply goes through
 * replyObject() first, as refusedReply() needs the map it returns.
 */
#include "features/dating/ConfirmedPieces.h"

#include "foundation/models/AppState.h"
#include "foundation/models/ServiceImage.h"
#include "foundation/ui/HUDHelper.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/PhoneCallConfirm.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/ValueReading.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace rwa {

DocumentScrollView::DocumentScrollView(QWidget* parent, Qt::Orientation axis) : ScrollView(parent, axis)
{
    m_content = new QWidget(viewport());
    m_content->setObjectName(QStringLiteral("contentView"));
}

void DocumentScrollView::setContentSize(const QSizeF& size)
{
    ScrollView::setContentSize(size);
    layoutContent();
}

// The content is never smaller than the scroll view and moves against the offset. A size of 320 x
// 900.4 in a 320 x 504 view scrolled down by 120 gives the geometry (0, -120, 320, 901); rounding
// up keeps the last part row of pixels.
void DocumentScrollView::layoutContent()
{
    const QSizeF cs = contentSize();
    const double w = std::max<double>(cs.width(), width());
    const double h = std::max<double>(cs.height(), height());
    m_content->setGeometry(int(-contentOffset().x()), int(-contentOffset().y()), int(std::ceil(w)), int(std::ceil(h)));
}

namespace confirmed {

namespace {
// Owned by the child it places, so it goes with it, and Qt then drops the event filter. The filter
// sits on the parent the child had at the start, so the child must keep that parent.
class ParentFiller : public QObject {
public:
    ParentFiller(QWidget* child, int top) : QObject(child), m_child(child), m_top(top)
    {
        child->parentWidget()->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget()) place();
        // False lets the parent handle its own resize as well.
        return false;
    }
    // A 320 x 568 parent with a top of 64 gives the child (0, 64, 320, 504).
    void place() { m_child->setGeometry(m_child->parentWidget()->rect().adjusted(0, m_top, 0, 0)); }

private:
    QWidget* m_child;
    int m_top;
};
} // namespace

// Each call adds a filler, so call it once per child, after the child has its parent.
void fillParent(QWidget* child, int top)
{
    if (!child || !child->parentWidget()) return;
    new ParentFiller(child, top);
}

QLabel* makeLabel(QWidget* parent, const char* objectName, double size, const QColor& color, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(objectName));
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(size, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// "a b.jpg" becomes "a%20b.jpg". The path must not be escaped already: "%" is escaped too, so
// "a%20b" would become "a%2520b".
QUrl escapedImageUrl(const QString& path)
{
    const QByteArray escaped = QUrl::toPercentEncoding(path, QByteArrayLiteral("/.-_~:,"));
    return serviceImageUrl(QString::fromLatin1(escaped));
}

QUrl plainImageUrl(const QString& path)
{
    return serviceImageUrl(path);
}

void placeCall(const QString& number, QWidget* from)
{
    Q_UNUSED(from);
    PhoneCallConfirm::confirmCall(number);
}

std::optional<QVariantMap> replyObject(const QVariant& reply)
{
    if (isDictionary(reply)) return reply.toMap();
    HUDHelper::showError(QStringLiteral("网络异常"));
    return std::nullopt;
}

bool refusedReply(const QVariantMap& reply)
{
    const QVariant status = reply.value(QStringLiteral("Status"));
    // A reply without "Status" counts as accepted.
    if (isAbsent(status) || readBool(status)) return false;
    const QString message = textOf(reply.value(QStringLiteral("Message")));
    HUDHelper::showError(message.isEmpty() ? QStringLiteral("网络异常") : message);
    return true;
}

std::optional<QVariantList> replyList(const QVariant& reply)
{
    if (isList(reply)) return reply.toList();
    HUDHelper::showError(QStringLiteral("网络异常"));
    return std::nullopt;
}


} // namespace confirmed
} // namespace rwa
