#include "features/messages/QuickCreateView.h"

#include "platform/views/ViewTags.h"

namespace rwa {

QPushButton* QuickCreateView::addCustomButtonWithFrame(const QRect& frame, const QString& title, const QPixmap& image,
                                                       const QPixmap& bgImage, int tag, QObject* target,
                                                       std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    // A tap on it leaves the keys where they are (in the text field being written).
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(frame);
    setTag(button, tag);
    if (!image.isNull()) button->setIcon(image);
    Q_UNUSED(bgImage);
    button->setStyleSheet(QStringLiteral("QPushButton { background: #f7aaa5; color: white; border: none; border-radius: 4px; }"
                                         "QPushButton:pressed { background: rgb(224,209,212); }"
                                         "QPushButton:checked { background: #fde8e6; }"
                                         "QPushButton:disabled { color: rgba(255,255,255,160); }"));
    if (action) QObject::connect(button, &QPushButton::clicked, target ? target : button, [action] { action(); });
    return button;
}

} // namespace rwa
