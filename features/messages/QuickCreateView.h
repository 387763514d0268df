#pragma once
// Small factory of the chat's send button.
#include <QPushButton>
#include <QRect>
#include <functional>

namespace rwa {

struct QuickCreateView {
    // A button with the frame and tag: background "#f7aaa5", corner radius 4, white
    // title; its highlighted background the colour (224, 209, 212), its selected
    // background the image "bg.jpg"; `action` on touch-up inside.
    static QPushButton* addCustomButtonWithFrame(const QRect& frame, const QString& title, const QPixmap& image,
                                                 const QPixmap& bgImage, int tag, QObject* target, std::function<void()> action,
                                                 QWidget* parent = nullptr);
};

} // namespace rwa
