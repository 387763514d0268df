// Round pictures and badges have smooth edges: a round view drawn over a background
// of another colour shows, around its circle, pixels between the two colours (the
// edge covers them in part), where a cut by whole pixels shows only the one or the
// other. Each view of the table is the app's own, in its own row or screen.
#include <gtest/gtest.h>

#include "features/messages/MyTableViewCell.h"
#include "features/messages/apportmentCell.h"
#include "features/messages/systemTableViewCell.h"
#include "features/messages/wellMiTableViewCell.h"
#include "features/profile/MineTableViewCell.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/ImageLoader.h"
#include "platform/views/RoundedCorners.h"
#include "platform/views/TabBarControllerBase.h"
#include "platform/views/Window.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QLabel>
#include <QUrl>
#include <functional>

using namespace rwa;

namespace {

// How much a pixel changed between two pictures (the largest channel difference).
int change(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct Edge {
    int ring = 0;    // pixels within a pixel of the circle's edge
    int between = 0; // of them, those the view covers in part
    int corner = 0;  // the change at the box's corner (outside the circle)
    int centre = 0;  // the change at the centre
};

// The view drawn once in black and once in white over the same background: outside
// its circle nothing changes, inside everything changes fully, and a pixel on the
// edge changes as much as the view covers it. `box` is the circle's box in pixels.
Edge edgeOf(const QImage& black, const QImage& white, const QRect& box)
{
    Edge e;
    const double r = box.width() / 2.0;
    const QPointF c(box.left() + r, box.top() + box.height() / 2.0);
    for (int y = box.top() - 1; y <= box.bottom() + 1; ++y)
        for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
            const double d = std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y());
            if (std::abs(d - r) > 1.0) continue;
            ++e.ring;
            const int k = change(black.pixel(x, y), white.pixel(x, y));
            if (k >= 24 && k <= 255 - 24) ++e.between;
        }
    e.corner = change(black.pixel(box.topLeft()), white.pixel(box.topLeft()));
    e.centre = change(black.pixel(c.toPoint()), white.pixel(c.toPoint()));
    return e;
}

QPixmap plain(const QColor& colour, int side = 120)
{
    QPixmap pm(side, side);
    pm.fill(colour);
    return pm;
}

// A round view of the app: what holds it, the view, and how it is filled in a colour.
struct Shown {
    QWidget* host = nullptr;
    QWidget* round = nullptr;
    std::function<void(const QColor&)> fill;
};

struct Case {
    const char* name;
    std::function<Shown()> make;
};

QWidget* hostOf(int w, int h)
{
    auto* host = new QWidget();
    host->resize(w, h);
    return host;
}

// A label's picture in one colour.
std::function<void(const QColor&)> pictureIn(QLabel* view)
{
    return [view](const QColor& colour) { ImageLoader::setImage(view, QUrl(), plain(colour)); };
}

// A badge's background in one colour (its text taken away).
std::function<void(const QColor&)> backgroundOf(QLabel* badge)
{
    return [badge](const QColor& colour) {
        badge->setText(QString());
        badge->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    };
}

QImage shotOf(Window& window)
{
    QCoreApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(RoundViews, EveryRoundPictureAndBadgeHasASmoothEdge)
{
    const std::vector<Case> cases = {
        {"a label rounded by the shared helper",
         [] {
             QWidget* host = hostOf(200, 200);
             auto* v = new QLabel(host);
             v->setGeometry(40, 40, 60, 60);
             v->setScaledContents(true);
             ps::setLayerWithCr(v, 30);
             return Shown{host, v, pictureIn(v)};
         }},
        {"an image view with a corner radius (the follow-up's adviser)",
         [] {
             QWidget* host = hostOf(200, 200);
             auto* v = new RWImageView(QRect(30, 30, 120, 120), host);
             v->setContentMode(RWImageView::ScaleAspectFill);
             v->setCornerRadius(60);
             return Shown{host, v, [v](const QColor& c) { v->setImage(plain(c, 240)); }};
         }},
        {"an image view rounded by the shared helper (the account pages)",
         [] {
             QWidget* host = hostOf(200, 200);
             auto* v = new RWImageView(QRect(15, 15, 70, 70), host);
             v->setContentMode(RWImageView::ScaleAspectFill);
             ps::setLayerWithCr(v, 35);
             return Shown{host, v, [v](const QColor& c) { v->setImage(plain(c)); }};
         }},
        {"the messages tab's avatar",
         [] {
             auto* cell = new apportmentCell(QStringLiteral("cell1"));
             cell->resize(375, 80);
             return Shown{cell, cell->headerView(), pictureIn(cell->headerView())};
         }},
        {"the messages tab's unread disc",
         [] {
             auto* cell = new apportmentCell(QStringLiteral("cell1"));
             cell->resize(375, 80);
             return Shown{cell, cell->goodNumberView(), backgroundOf(cell->goodNumberLabel())};
         }},
        {"a notice's avatar",
         [] {
             auto* cell = new systemTableViewCell(QStringLiteral("cell"));
             cell->resize(375, 100);
             return Shown{cell, cell->systemImageVIew(), pictureIn(cell->systemImageVIew())};
         }},
        {"a like's avatar",
         [] {
             auto* cell = new wellMiTableViewCell(QStringLiteral("cell"));
             cell->resize(375, 80);
             return Shown{cell, cell->wellMiImageView(), pictureIn(cell->wellMiImageView())};
         }},
        {"a chat row's avatar",
         [] {
             auto* cell = new MyTableViewCell(QStringLiteral("RWA"));
             cell->resize(375, 60);
             DataModel m;
             m.MessageType = QStringLiteral("received");
             m.message = QStringLiteral("你好");
             cell->setCellWithModel(m);
             return Shown{cell, cell->headImageView(), pictureIn(cell->headImageView())};
         }},
        {"the menu's red dot",
         [] {
             auto* cell = new MineTableViewCell();
             cell->resize(375, 50);
             cell->redLabel->setGeometry(300, 20, 12, 12);
             ps::setLayerWithCr(cell->redLabel, 6);
             cell->redLabel->show();
             return Shown{cell, cell->redLabel, backgroundOf(cell->redLabel)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        const Shown s = c.make();
        s.host->setParent(&window);
        s.host->move(0, 0);
        s.host->show();
        window.show();
        const QRect box(s.round->mapTo(&window, QPoint(0, 0)), s.round->size());
        s.fill(Qt::black);
        const QImage black = shotOf(window);
        s.fill(Qt::white);
        const QImage white = shotOf(window);
        const Edge e = edgeOf(black, white, box);
        EXPECT_LE(e.corner, 2) << "the corner outside the circle shows what lies under the view";
        EXPECT_GE(e.centre, 250) << "the view fills its circle";
        EXPECT_GT(e.ring, 0);
        EXPECT_GE(e.between * 6, e.ring) << e.between << " of " << e.ring << " edge pixels covered in part";
    }
}

// The tab bar's badge is a smooth disc too.
TEST(RoundViews, TheTabBarsBadgeHasASmoothEdge)
{
    Window window;
    auto* tabs = new TabBarControllerBase();
    QList<ViewController*> children;
    for (int i = 0; i < 5; ++i) children << new ViewController();
    tabs->setViewControllers(children);
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    tabs->setBadgeValue(3, QStringLiteral(" "));
    auto* badge = window.findChildren<QLabel*>(QStringLiteral("badge")).value(3);
    ASSERT_NE(badge, nullptr);
    badge->resize(16, 16);
    const QRect box(badge->mapTo(&window, QPoint(0, 0)), badge->size());
    badge->setStyleSheet(QStringLiteral("background: black;"));
    const QImage black = shotOf(window);
    badge->setStyleSheet(QStringLiteral("background: white;"));
    const QImage white = shotOf(window);
    const Edge e = edgeOf(black, white, box);
    EXPECT_LE(e.corner, 2);
    EXPECT_GE(e.centre, 250);
    EXPECT_GE(e.between * 6, e.ring) << e.between << " of " << e.ring;
}

// A box with rounded corners, drawn by the effect, is pixel for pixel the box's picture
// with everything outside the rounded shape cut away, for boxes wider, taller and
// rounder than their corners.
TEST(RoundViews, ARoundedBoxIsItsPictureCutToTheShapeExactly)
{
    const struct {
        int w, h;
        double radius;
    } cases[] = {{300, 90, 8}, {90, 300, 12.5}, {200, 200, 100}, {375, 44, 5}, {31, 17, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " r" << c.radius);
        QWidget host;
        host.resize(c.w + 20, c.h + 20);
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(QColor(0x20, 0x40, 0x60)));
        auto* box = new QWidget(&host);
        box->setGeometry(10, 10, c.w, c.h);
        box->setAutoFillBackground(true);
        box->setPalette(QPalette(QColor(0xf0, 0x80, 0x10)));
        roundCorners(box, c.radius);
        const QImage drawn = host.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        // What it must be: the box's picture, everything outside the shape taken out.
        QImage picture(c.w, c.h, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(0xf0, 0x80, 0x10));
        {
            QPainter cut(&picture);
            cut.setRenderHint(QPainter::Antialiasing, true);
            cut.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            const double r = std::min(c.radius, std::min(c.w, c.h) / 2.0);
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            outside.addRect(QRectF(-1, -1, c.w + 2, c.h + 2));
            outside.addRoundedRect(QRectF(0, 0, c.w, c.h), r, r);
            cut.fillPath(outside, Qt::black);
        }
        QImage expected(host.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(0x20, 0x40, 0x60));
        QPainter(&expected).drawImage(10, 10, picture);

        int differ = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) differ += change(drawn.pixel(x, y), expected.pixel(x, y)) > 1;
        EXPECT_EQ(differ, 0);
        // The corner is the background's, the middle the box's.
        EXPECT_EQ(QColor(drawn.pixel(10, 10)), QColor(0x20, 0x40, 0x60));
        EXPECT_EQ(QColor(drawn.pixel(10 + c.w / 2, 10 + c.h / 2)), QColor(0xf0, 0x80, 0x10));
    }
}
