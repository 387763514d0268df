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
