#pragma once
// Navigation-bar buttons drawn with glyphs of "iconfont". Each returns the bar
// item's custom view: a button that runs `action` on touch-up inside (dropped once
// `target` is gone). Hand it to the bar:
//
//     NavigationController::itemFor(this).leftItem =
//         RWUIFactory::createBackBarButtonItemWithTarget(this, [this] { goBackAction(); });
#include <QColor>
#include <QPushButton>
#include <functional>

namespace rwa {

class RWUIFactory {
public:
    using Action = std::function<void()>;

    static constexpr char16_t kBackGlyph = 0xE602;
    static constexpr char16_t kModifyGlyph = 0xE631;

    // 50 x 30, U+E602 at 20 in white, aligned left, corner radius 25 (clipped).
    static QPushButton* createBackBarButtonItemWithTarget(QObject* target, Action action);
    // 35 x 35, U+E602 at 20 in white, centred, corner radius 17.5 (clipped).
    static QPushButton* createBackBarButtonItemWithTarget2(QObject* target, Action action);
    // 50 x 30, U+E631 at 24 in white, aligned right, no corner radius.
    static QPushButton* createModifyBarButtonItemWithTarget(QObject* target, Action action);

    // Tints such a button's glyph (the bar item's tint colour).
    static void setTint(QPushButton* button, const QColor& color);
    static QColor tint(const QPushButton* button);

    // The horizontal alignment of such a button's title (kept in the property "titleAlignment").
    static Qt::Alignment titleAlignment(const QPushButton* button);
};

} // namespace rwa
