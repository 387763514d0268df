// A pop-up's entrance scales a picture of the pop-up taken once, not the pop-up's
// widgets painted again for every frame; a backdrop that is scaled with the card is
// filled under the picture in its colour of the frame, so its fade takes no picture
// again.
#include <gtest/gtest.h>

#include "foundation/ui/PopupCardPresentation.h"
#include "platform/core/Scheduler.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

using namespace rwa;
using namespace rwa::test;

namespace {

// A widget of the card that counts how often it is painted.
class CountingLabel : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }
};

class CardPopup : public PopupCardPresentation {
public:
    CardPopup()
    {
        auto* card = new QWidget(this);
        card->setAutoFillBackground(true);
        setCard(card);
        content = new CountingLabel(card);
    }
    void needsDisplay() override
    {
        PopupCardPresentation::needsDisplay();
        card()->setGeometry(40, 200, width() - 80, 200);
        content->setGeometry(10, 10, card()->width() - 20, 60);
    }
    CountingLabel* content = nullptr;
};

} // namespace

TEST(PopupPicture, TheEntranceDrawsAPictureTakenOnceAndFillsTheBackdropUnderIt)
{
    struct Case {
        const char* name;
        PopupCardPresentation::ScaleTarget target;
        qint64 picturesTakenUntilMs; // after this, no frame paints the widgets again
    };
    const Case cases[] = {
        {"the card alone", PopupCardPresentation::ScaleTarget::Card, 0},
        {"the whole view, backdrop included", PopupCardPresentation::ScaleTarget::WholeView, 0},
    };
    // A point of the backdrop outside the card at every scale of the entrance.
    const QPoint backdropPoint(187, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        Window window;
        window.makeKeyAndVisible();
        const QRgb under = window.grab().toImage().pixel(backdropPoint);
        QPointer<CardPopup> popup = new CardPopup;
        popup->setScaleTarget(c.target);
        popup->show();
        clock.flush();
        ASSERT_TRUE(popup->isAnimating());

        // One frame of the window every 10 ms of the entrance, as the screen draws it.
        int paintsAfterTheFade = -1;
        int frames = 0;
        for (qint64 at = 0; at + PopupCardPresentation::kFrameIntervalMs < PopupCardPresentation::kScaleDurationMs;
             at += PopupCardPresentation::kFrameIntervalMs) {
            if (at > c.picturesTakenUntilMs + PopupCardPresentation::kFrameIntervalMs && paintsAfterTheFade < 0)
                paintsAfterTheFade = popup->content->paints;
            const QImage frame = window.grab().toImage();
            ASSERT_FALSE(frame.isNull());
            if (c.target == PopupCardPresentation::ScaleTarget::WholeView) {
                // The backdrop in its colour of the frame, over what lies under it.
                const QColor backdrop = popup->backdropColor();
                const double a = backdrop.alphaF();
                const QRgb shown = frame.pixel(backdropPoint);
                auto expected = [a](int over, int colour) { return colour * a + over * (1 - a); };
                EXPECT_NEAR(qRed(shown), expected(qRed(under), backdrop.red()), 2.0) << "at " << at << " ms";
                EXPECT_NEAR(qBlue(shown), expected(qBlue(under), backdrop.blue()), 2.0) << "at " << at << " ms";
            }
            ++frames;
            clock.advance(PopupCardPresentation::kFrameIntervalMs);
            ASSERT_TRUE(popup->isAnimating());
        }
        ASSERT_GT(frames, 20);
        ASSERT_GE(paintsAfterTheFade, 1); // the picture was taken
        // From the end of the fade on, the frames scale the picture: the card's widgets
        // are not painted again.
        EXPECT_EQ(popup->content->paints, paintsAfterTheFade);

        clock.advance(PopupCardPresentation::kScaleDurationMs);
        EXPECT_FALSE(popup->isAnimating());
        EXPECT_EQ(popup->graphicsEffect(), nullptr);
        popup->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While the entrance runs, what lies under the pop-up is drawn once, into a still picture
// the window shows under it: the frames do not paint the screens beneath again. When the
// entrance ends the picture goes and the screens beneath are live under the backdrop.
TEST(PopupPicture, TheScreensBeneathAreDrawnOnceForTheWholeEntrance)
{
    struct Case {
        const char* name;
        PopupCardPresentation::ScaleTarget target;
        bool overlay; // a toast on the window: the picture is drawn anew, not copied from the last frame
    };
    const Case cases[] = {
        {"the card alone", PopupCardPresentation::ScaleTarget::Card, false},
        {"the whole view", PopupCardPresentation::ScaleTarget::WholeView, false},
        {"the whole view, a toast on the window", PopupCardPresentation::ScaleTarget::WholeView, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = c.target;
        VirtualClock clock;
        Window window;
        auto* beneath = new CountingLabel(&window);
        beneath->setGeometry(window.rect());
        if (c.overlay) {
            auto* toast = new QWidget(&window);
            toast->setProperty("rwaOverlay", true);
            toast->setGeometry(100, 560, 175, 40);
        }
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
        ASSERT_GE(beneath->paints, 1) << "the window paints what it shows";

        QPointer<CardPopup> popup = new CardPopup;
        popup->setScaleTarget(target);
        popup->show();
        clock.flush();
        ASSERT_TRUE(popup->isAnimating());
        QCoreApplication::processEvents();
        QWidget* still = window.findChild<QWidget*>(QStringLiteral("popupStillBeneath"));
        ASSERT_TRUE(still && still->isVisible()) << "a still picture of what lies beneath";
        const int atTheStart = beneath->paints;
        int frames = 0;
        for (qint64 at = PopupCardPresentation::kFrameIntervalMs; at < PopupCardPresentation::kScaleDurationMs;
             at += PopupCardPresentation::kFrameIntervalMs) {
            clock.advance(PopupCardPresentation::kFrameIntervalMs);
            QCoreApplication::processEvents();
            ++frames;
        }
        ASSERT_TRUE(popup->isAnimating());
        ASSERT_GT(frames, 20);
        EXPECT_EQ(beneath->paints, atTheStart) << "the frames painted the screen beneath again";

        // What the window shows beside the card: the screen beneath under the backdrop.
        const QPoint besideTheCard(187, 120);
        const QColor backdrop = popup->backdropColor();
        const QRgb shown = window.grab().toImage().pixel(besideTheCard);
        const QColor under(Qt::darkCyan);
        EXPECT_NEAR(qGreen(shown), backdrop.green() * backdrop.alphaF() + under.green() * (1 - backdrop.alphaF()), 2.0);

        clock.advance(PopupCardPresentation::kScaleDurationMs);
        ASSERT_FALSE(popup->isAnimating());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("popupStillBeneath")), nullptr);
        beneath->update();
        QCoreApplication::processEvents();
        EXPECT_GT(beneath->paints, atTheStart) << "live again once the entrance has ended";
        popup->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
