#pragma once
// Small pieces the confirmed-date and restaurant screens share: a scroll view that
// moves one content widget (vertical pages and horizontal thumbnail strips), image
// addresses under the image host, the hand-off of a phone call, and the check that
// turns a reply of the wrong shape into a failed request.
#include "platform/views/ScrollView.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class QColor;
class QLabel;
class QWidget;

namespace rwa {

class DocumentScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit DocumentScrollView(QWidget* parent = nullptr, Qt::Orientation axis = Qt::Vertical);

    // Children go here, at content coordinates.
    QWidget* contentView() const { return m_content; }
    void setContentSize(const QSizeF& size);

protected:
    void layoutContent() override;

private:
    QWidget* m_content = nullptr;
};

namespace confirmed {

// A plain-text label of the system font at `size` in `color`.
QLabel* makeLabel(QWidget* parent, const char* objectName, double size, const QColor& color, bool bold = false);

// Keeps `child` as large as its parent below `top` (now and after every resize of the
// parent). Pushed screens lay out under the 64-point navigation bar: they pass kBarBottom.
inline constexpr int kBarBottom = 64;
void fillParent(QWidget* child, int top = 0);

// The image host's prefix followed by the path, the path percent-escaped as UTF-8
// (letters, digits, "/", ".", "-", "_", "~", ":" and "," stay as they are).
QUrl escapedImageUrl(const QString& path);
// The prefix followed by the path as it is.
QUrl plainImageUrl(const QString& path);

// Offers a call to the number: the desktop's dialler gets it after the member confirms.
void placeCall(const QString& number, QWidget* from);

// The reply as an object; a reply of any other shape is a failed request: the error
// HUD "网络异常" and no object.
std::optional<QVariantMap> replyObject(const QVariant& reply);
// A reply object that refuses ("Status" false): its "Message" (else "网络异常") as the
// error HUD; returns whether it refused.
bool refusedReply(const QVariantMap& reply);
// The same for a list.
std::optional<QVariantList> replyList(const QVariant& reply);

} // namespace confirmed
} // namespace rwa
