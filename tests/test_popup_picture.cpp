// A pop-up's entrance scales a picture of the pop-up taken once, not the pop-up's
// widgets painted again for every frame; a backdrop that is scaled with the card is
// taken again while it fades, and only then.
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

TEST(PopupPicture, TheEntranceDrawsAPictureTakenOnceAndTheFadeRetakesItOnlyWhileItRuns)
{
    struct Case {
        const char* name;
        PopupCardPresentation::ScaleTarget target;
        qint64 picturesTakenUntilMs; // after this, no frame paints the widgets again
    };
    const Case cases[] = {
        {"the card alone", PopupCardPresentation::ScaleTarget::Card, 0},
        {"the whole view, backdrop included", PopupCardPresentation::ScaleTarget::WholeView,
         PopupCardPresentation::kBackdropFadeMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        Window window;
        window.makeKeyAndVisible();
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
