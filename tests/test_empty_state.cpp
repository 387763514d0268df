// The empty-state panels of the list screens and the pop-up card presentation.
#include <gtest/gtest.h>

#include "foundation/ui/EmptyStatePanel.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LineSpacingLabel.h"
#include "foundation/ui/PopupCardPresentation.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/core/Bundle.h"
#include "platform/core/Scheduler.h"
#include "platform/core/UserDefaults.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace rwa;

namespace {

// Sets the main screen's size for one test and puts it back.
class ScreenSize {
public:
    // The initialiser reads the old size before the body sets the new one. The tests declare this
    // object ahead of their widgets, so the widgets are destroyed while the test's size still
    // holds.
    explicit ScreenSize(QSize s) : m_old(Application::mainScreenSize()) { Application::setMainScreenSize(s); }
    // Runs also when a failed ASSERT leaves the test early, so the changed size does not reach the
    // next test.
    ~ScreenSize() { Application::setMainScreenSize(m_old); }

private:
    QSize m_old;
};

// The tolerance lets expected values be written rounded, such as 85.333 for 320 / 3.75.
void expectRect(const QRectF& got, const QRectF& want, const char* what)
{
    EXPECT_NEAR(got.x(), want.x(), 0.01) << what;
    EXPECT_NEAR(got.y(), want.y(), 0.01) << what;
    EXPECT_NEAR(got.width(), want.width(), 0.01) << what;
    EXPECT_NEAR(got.height(), want.height(), 0.01) << what;
}

QColor textColour(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

} // namespace

// --- kind A -----------------------------------------------------------------

TEST(EmptyStatePanel, InvitationLaysOutFromTheScreenSize)
{
    struct Case {
        QSize screen;
        // Sizes worked out from the screen: the label is W - 60 wide and W / 3.75 high, the button
        // W - 180 wide and H / 16 high. For 375 by 667 that gives 315 by 100 and 195 by 41.6875;
        // the glyph's side is about 0.12 W.
        double glyph, labelW, labelH, buttonW, buttonH;
    };
    const Case cases[] = {
        {QSize(320, 568), 38.4, 260, 85.333, 140, 35.5},
        {QSize(375, 667), 45.0018, 315, 100, 195, 41.6875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        ScreenSize screen(c.screen);
        QWidget table;
        table.resize(c.screen.width(), 500);
        int taps = 0;
        EmptyStatePanel* panel = EmptyStatePanel::createInvitation(&table, [&taps] { ++taps; });
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->kind(), EmptyStatePanel::Kind::Invitation);
        EXPECT_EQ(panel->objectName(), QStringLiteral("view1"));
        EXPECT_EQ(panel->parentWidget(), &table);
        const double W = c.screen.width();
        // W by 300, centred at (W / 2, half the table's height + 30).
        expectRect(panel->frameOf(panel), QRectF(0, 250 + 30 - 150, W, 300), "panel");
        expectRect(panel->frameOf(panel->glyphView()), QRectF((W - c.glyph) / 2, 0, c.glyph, c.glyph), "glyph");
        expectRect(panel->frameOf(panel->textLabel()), QRectF(30, c.glyph, c.labelW, c.labelH), "label");
        // The parts are stacked without gaps, so the button begins where the label ends: 45.0018 +
        // 100 on the wider screen.
        expectRect(panel->frameOf(panel->button()), QRectF(90, c.glyph + c.labelH, c.buttonW, c.buttonH), "button");

        EXPECT_EQ(panel->textLabel()->text(), QStringLiteral("您还没有任何的约会哦\n您可以立刻发出约会找到自己心仪的对象"));
        EXPECT_EQ(textColour(panel->textLabel()), QColor(147, 148, 149));
        // 375 / 25 gives 15 pixels; 320 / 25 is 12.8 and rounds to 13.
        EXPECT_EQ(panel->textLabel()->font().pixelSize(), qRound(W / 25));
        EXPECT_TRUE(panel->textLabel()->alignment() & Qt::AlignHCenter);
        auto* spaced = qobject_cast<LineSpacingLabel*>(panel->textLabel());
        ASSERT_TRUE(spaced);
        EXPECT_DOUBLE_EQ(spaced->lineSpacing(), 7);
        // The glyph is drawn into a pixmap, so its character cannot be read as the label's text
        // and is taken from a property.
        EXPECT_EQ(panel->glyphView()->property("glyph").toString(), QString(QChar(0xE6D1)));
        EXPECT_FALSE(panel->glyphView()->pixmap().isNull());
        EXPECT_EQ(panel->button()->text(), QStringLiteral("发起约会"));

        table.show();
        rwa::test::userClick(panel->button());
        EXPECT_EQ(taps, 1);
    }
}

TEST(EmptyStatePanel, InvitationSitsAboveTheMiddleOnTheHistoryList)
{
    ScreenSize screen(QSize(375, 667));
    QWidget table;
    table.resize(375, 600);
    // The last argument takes the place of the usual 30 points below the middle: at a height of
    // 600 the centre lies at 270, at 400 it lies at 170.
    EmptyStatePanel* panel = EmptyStatePanel::createInvitation(&table, {}, -30);
    EXPECT_NEAR(panel->frameOf(panel).center().y(), 300 - 30, 0.01);
    // The panel follows its table's height.
    table.resize(375, 400);
    // Qt holds back the resize event of a hidden widget until it is shown, so the panel can follow
    // the new height only after this call.
    table.show();
    EXPECT_NEAR(panel->frameOf(panel).center().y(), 200 - 30, 0.01);
}

TEST(EmptyStatePanel, InvitationGlyphIsGreyAndButtonPink)
{
    ScreenSize screen(QSize(375, 667));
    QWidget table;
    table.resize(375, 500);
    EmptyStatePanel* panel = EmptyStatePanel::createInvitation(&table, {});
    table.show();
    // ARGB32 holds colours not multiplied by their alpha, so a pixel can be compared with the
    // exact grey.
    const QImage glyph = panel->glyphView()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    bool grey = false;
    for (int y = 0; y < glyph.height() && !grey; ++y)
        for (int x = 0; x < glyph.width() && !grey; ++x)
            grey = glyph.pixelColor(x, y).alpha() == 255 && glyph.pixelColor(x, y).rgb() == QColor(147, 148, 149).rgb();
    EXPECT_TRUE(grey);
    const QImage button = panel->button()->grab().toImage();
    // Row 3 at half the width lies above the caption and away from the rounded corners, so the
    // plain fill colour is read.
    EXPECT_EQ(QColor(button.pixel(button.width() / 2, 3)).rgb(), colorWithHexString(QStringLiteral("#f7aaa5")).rgb());
    EXPECT_FALSE(panel->button()->mask().isEmpty() && panel->button()->property("rwaCornerRadius").toDouble() != 4);
    EXPECT_DOUBLE_EQ(panel->button()->property("rwaCornerRadius").toDouble(), 4);
}

// --- kind B -----------------------------------------------------------------

TEST(EmptyStatePanel, GreetingReadsTheStoredNameOnceAndShowsTheScreensHint)
{
    // The stored name lives in defaults shared by the whole process; a value left by another test
    // would change the greeting.
    test::resetSharedState();
    ScreenSize screen(QSize(375, 667));
    const double W = 375;
    const QString hints[] = {
        EmptyStatePanel::hintWhoLikedProfile(),
        EmptyStatePanel::hintWhoLikedPhotos(),
        EmptyStatePanel::hintVisitors(),
        EmptyStatePanel::hintNotices(),
    };
    EXPECT_EQ(hints[0], QStringLiteral("多给别人点赞，你才能得到更多点赞"));
    EXPECT_EQ(hints[1], QStringLiteral("多给别人点赞图片，你才能得到更多的点赞"));
    EXPECT_EQ(hints[2], QStringLiteral("多访问别人，你才能得到更多来访"));
    EXPECT_EQ(hints[3], QStringLiteral("有通知第一时间发送给你"));

    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("小美"));
    for (const QString& hint : hints) {
        SCOPED_TRACE(hint.toStdString());
        QWidget table;
        table.resize(375, 500);
        EmptyStatePanel* panel = EmptyStatePanel::createGreeting(&table, hint);
        EXPECT_EQ(panel->kind(), EmptyStatePanel::Kind::Greeting);
        EXPECT_EQ(panel->textLabel()->text(), QStringLiteral("Hi，小美"));
        EXPECT_EQ(textColour(panel->textLabel()), QColor(249, 23, 94));
        EXPECT_EQ(panel->hintLabel()->text(), hint);
        EXPECT_EQ(textColour(panel->hintLabel()), QColor(147, 148, 149));

        // At W = 375 the side is 50, so the greeting starts at 60 and is 40 high (375 / 9.375),
        // and the hint starts 3 below it at 103.
        const double side = W / 7.5;
        expectRect(panel->frameOf(panel), QRectF(0, 250 + 30 - 150, W, 300), "panel");
        expectRect(panel->frameOf(panel->glyphView()), QRectF((W - side) / 2, 0, side, side), "glyph");
        expectRect(panel->frameOf(panel->textLabel()), QRectF(30, side + 10, W - 60, W / 9.375), "hi");
        const QRectF hintFrame = panel->frameOf(panel->hintLabel());
        EXPECT_NEAR(hintFrame.x(), 50, 0.01);
        EXPECT_NEAR(hintFrame.width(), W - 100, 0.01);
        EXPECT_NEAR(hintFrame.y(), side + 10 + W / 9.375 + 3, 0.01);
        // Sized to its text (one or two lines at this width).
        const auto* spaced = static_cast<LineSpacingLabel*>(panel->hintLabel());
        // The expected height comes from the label's own measure for its width of 275, so the
        // check does not depend on the font's line height.
        EXPECT_NEAR(hintFrame.height(), spaced->textHeightForWidth(W - 100), 0.01);
        EXPECT_GT(hintFrame.height(), 10);
    }

    // The name is read when the panel is built.
    QWidget table;
    table.resize(375, 500);
    EmptyStatePanel* built = EmptyStatePanel::createGreeting(&table, hints[0]);
    // Changed after the first panel was built: that one must keep the old name, while the next
    // panel built on the same table takes the new one.
    UserDefaults::standard().setObject(QStringLiteral("displayName"), QStringLiteral("阿强"));
    EXPECT_EQ(built->textLabel()->text(), QStringLiteral("Hi，小美"));
    EXPECT_EQ(EmptyStatePanel::createGreeting(&table, hints[0])->textLabel()->text(), QStringLiteral("Hi，阿强"));
    // No stored name: the "%@" of nothing.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("displayName"));
    EXPECT_EQ(EmptyStatePanel::createGreeting(&table, hints[0])->textLabel()->text(), QStringLiteral("Hi，(null)"));
}

TEST(EmptyStatePanel, GreetingShowsTheNameAsWrittenNeverAsMarkup)
{
    // A name from the service that reads as markup: shown letter for letter; no
    // colour, no picture (here a green one in a local file) comes out of it.
    test::resetSharedState();
    ScreenSize screen(QSize(375, 667));
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("green.png"));
    // Pure green is used by neither the greeting's text nor its surroundings, so a green pixel can
    // only come from markup that was interpreted.
    QImage green(60, 30, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(picture));
    const QString fileUrl = QUrl::fromLocalFile(picture).toString();
    // Two names would load the picture, one would colour its own text and one its background, so
    // each way of letting green in is tried.
    const QString names[] = {
        QStringLiteral("<img src=\"%1\" width=60 height=30>").arg(fileUrl),
        QStringLiteral("<b>小美</b><img src=%1>").arg(fileUrl),
        QStringLiteral("<font color=#00ff00 size=7>██████</font>"),
        QStringLiteral("<span style=\"background:#00ff00\">小美小美小美</span>"),
    };
    const auto greenPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits are loose enough to catch smoothed edges too. The greeting's own
                // colour (249, 23, 94) fails the first of them, as its green is only 23.
                n += c.green() > 200 && c.red() < 80 && c.blue() < 80;
            }
        return n;
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        UserDefaults::standard().setObject(QStringLiteral("displayName"), name);
        QWidget table;
        table.resize(375, 500);
        EmptyStatePanel* panel = EmptyStatePanel::createGreeting(&table, EmptyStatePanel::hintNotices());
        QLabel* hi = panel->textLabel();
        ASSERT_NE(hi, nullptr);
        // QLabel's default format guesses from the text whether it is rich text, so a name
        // containing tags must be shown with the plain format set outright.
        EXPECT_EQ(hi->textFormat(), Qt::PlainText);
        EXPECT_EQ(hi->text(), QStringLiteral("Hi，") + name);
        const QImage shown = hi->grab().toImage();
        // An empty picture would hold no green pixels either and would let the next check pass.
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(greenPixels(shown), 0);
    }
}

TEST(EmptyStatePanel, GreetingHintGrowsWithALongText)
{
    ScreenSize screen(QSize(375, 667));
    QWidget table;
    table.resize(375, 500);
    EmptyStatePanel* one = EmptyStatePanel::createGreeting(&table, QStringLiteral("短"));
    // Eighty wide characters in a hint 275 points across have to wrap, whereas the single one
    // above stays on one line.
    EmptyStatePanel* many = EmptyStatePanel::createGreeting(&table, QString(80, QChar(0x8D5E)));
    const double h1 = one->frameOf(one->hintLabel()).height();
    // The limit below is three single lines and two gaps of 7, less 1 for rounding: with a line of
    // 20 points the height must exceed 73.
    const double h3 = many->frameOf(many->hintLabel()).height();
    // Several lines, 7 points apart.
    EXPECT_GT(h3, 3 * h1 + 2 * 7 - 1);
}

// --- kinds C, D and E ------------------------------------------------------

TEST(EmptyStatePanel, ProposalsSeenCentresItsGlyphAndHoldsToTheView)
{
    ScreenSize screen(QSize(375, 667));
    const double W = 375;
    QWidget view;
    view.resize(375, 603);
    // A sibling that covers the whole view is there first, so that being the last child shows the
    // panel was put on top of it.
    auto* other = new QWidget(&view);
    other->setGeometry(0, 0, 375, 603);
    EmptyStatePanel* panel = EmptyStatePanel::createProposalsSeen(&view);
    EXPECT_EQ(panel->objectName(), QStringLiteral("bgview"));
    EXPECT_EQ(panel->kind(), EmptyStatePanel::Kind::ProposalsSeen);
    EXPECT_EQ(view.children().last(), panel); // in front
    EXPECT_EQ(panel->geometry(), view.rect());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::white));

    const double gw = W / 3.2, gh = W / 3.2 * 1.05;
    const QRectF glyph = panel->frameOf(panel->glyphView());
    expectRect(glyph, QRectF(375 / 2.0 - gw / 2, 603 / 2.0 - gh / 2, gw, gh), "glyph");
    // The label is placed upwards from the glyph: its lower edge lies 15 above the glyph's top,
    // and its height is a fixed 100.
    expectRect(panel->frameOf(panel->textLabel()), QRectF(50, glyph.top() - 15 - 100, W - 100, 100), "label");
    EXPECT_EQ(panel->textLabel()->text(), QStringLiteral("亲，你今天的配对都看完了\n请明天再登陆，查看新的配对"));
    EXPECT_EQ(textColour(panel->textLabel()), QColor(249, 23, 94));
    EXPECT_EQ(panel->textLabel()->font().pixelSize(), 18);
    EXPECT_DOUBLE_EQ(static_cast<LineSpacingLabel*>(panel->textLabel())->lineSpacing(), 10);
    EXPECT_EQ(panel->glyphView()->property("glyph").toString(), QString(QChar(0xE6D2)));

    // Held to the view's edges: it follows a resize and re-centres its glyph.
    view.show();
    // Resized while visible, so the resize event arrives at once and the panel must already have
    // the new size on the next line.
    view.resize(375, 500);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 375, 500));
    EXPECT_NEAR(panel->frameOf(panel->glyphView()).center().y(), 250, 0.01);
}

TEST(EmptyStatePanel, PictureFillsTheViewWithNodata)
{
    ScreenSize screen(QSize(375, 667));
    QWidget view;
    view.resize(375, 603);
    EmptyStatePanel* panel = EmptyStatePanel::createPicture(&view);
    EXPECT_EQ(panel->kind(), EmptyStatePanel::Kind::Picture);
    auto* picture = qobject_cast<RWImageView*>(panel->pictureView());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->geometry(), view.rect());
    EXPECT_EQ(picture->contentMode(), RWImageView::ScaleAspectFill);
    EXPECT_TRUE(picture->clipsToBounds());
    const QPixmap nodata = Bundle::image(QStringLiteral("Nodata.jpg"));
    // Two missing pictures would compare as equal, so the file has to be loaded before the
    // comparison means anything.
    ASSERT_FALSE(nodata.isNull());
    EXPECT_EQ(picture->image().toImage(), nodata.toImage());
    // Aspect fill: the picture covers the view in both directions.
    const QRectF r = picture->imageRect();
    EXPECT_LE(r.left(), 0.01);
    EXPECT_LE(r.top(), 0.01);
    EXPECT_GE(r.right(), 374.99);
    EXPECT_GE(r.bottom(), 602.99);
    view.show();
    view.resize(375, 700);
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 375, 700));
}

// The ended proposals show the picture's two lines of text clear of its hearts: in every
// row of the drawn panel that holds grey text, no pink of a heart lies over or beside it.
TEST(EmptyStatePanel, PictureTextStandsClearOfItsHearts)
{
    ScreenSize screen(QSize(375, 667));
    QWidget view;
    view.resize(375, 603);
    EmptyStatePanel::createPicture(&view);
    view.show();
    const QImage drawn = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Grey means channels less than 8 apart and none reaching 210: (147, 148, 149) passes, white
    // is too bright.
    const auto grey = [](QRgb c) {
        return std::max({qRed(c), qGreen(c), qBlue(c)}) < 210 && std::abs(qRed(c) - qBlue(c)) < 8
               && std::abs(qRed(c) - qGreen(c)) < 8;
    };
    // Pink needs red to lead both other channels by more than 12, which the limits for grey
    // exclude, so one pixel never counts as both.
    const auto pink = [](QRgb c) { return qRed(c) - qBlue(c) > 12 && qRed(c) - qGreen(c) > 12; };
    int textRows = 0;
    QList<int> pinkTextRows;
    for (int y = 0; y < drawn.height(); ++y) {
        // Both flags cover the full width of a row, so a heart standing to the side of the text
        // counts as much as one behind it.
        bool hasText = false, hasPink = false;
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            hasText = hasText || grey(c);
            hasPink = hasPink || pink(c);
        }
        if (!hasText) continue;
        // Counted so that a picture without any text found cannot pass: the list of pink rows
        // would be empty then too.
        ++textRows;
        if (hasPink) pinkTextRows << y;
    }
    EXPECT_TRUE(pinkTextRows.isEmpty()) << "rows of the text holding a heart's pink, from " << pinkTextRows.value(0) << ", "
                                        << pinkTextRows.size() << " in all";
    // Both lines of text were found (a first line about 17 points high and a second).
    EXPECT_GE(textRows, 20);
}

TEST(EmptyStatePanel, GuestEndLaysOutItsFourPartsAndSendsLogin)
{
    ScreenSize screen(QSize(375, 667));
    const double W = 375, H = 667;
    QWidget view;
    view.resize(375, 623);
    int logins = 0;
    EmptyStatePanel* panel = EmptyStatePanel::createGuestEnd(&view, [&logins] { ++logins; });
    EXPECT_EQ(panel->kind(), EmptyStatePanel::Kind::GuestEnd);

    // Height and width come from different sides of the screen: 667 / 4.8 * 1.05 is about 145.9,
    // and 375 / 3.3 about 113.6.
    const double gh = H / 4.8 * 1.05, gw = W / 3.3;
    const QRectF glyph = panel->frameOf(panel->glyphView());
    expectRect(glyph, QRectF((W - gw) / 2, (H - 44) / 2 - gh, gw, gh), "glyph");
    EXPECT_NEAR(glyph.bottom(), (H - 44) / 2, 0.01); // its bottom at the panel's middle
    const QRectF text = panel->frameOf(panel->textLabel());
    // The parts overlap a little. The glyph ends at 311.5 and the text starts 10 above that, at
    // 301.5; the hint starts 5 above the text's end, at 346.5, and the button 10 below the hint,
    // at 406.5.
    expectRect(text, QRectF(50, glyph.bottom() - W / 37.5, W - 100, 50), "text");
    const QRectF hint = panel->frameOf(panel->hintLabel());
    expectRect(hint, QRectF(50, text.bottom() - W / 75, W - 100, H / 13.34), "hint");
    expectRect(panel->frameOf(panel->button()), QRectF(100, hint.bottom() + W / 37.5, W - 200, H / 13.34), "button");

    // Unlike the other panels' glyphs this one is text in the icon font, so character, font and
    // colour are read from the label itself.
    EXPECT_EQ(panel->glyphView()->text(), QString(QChar(0xE72B)));
    EXPECT_EQ(panel->glyphView()->font().family(), QStringLiteral("iconfont"));
    // 375 / 3.5 - 17 is 90.14, so the font is 90 pixels high.
    EXPECT_EQ(panel->glyphView()->font().pixelSize(), qRound(W / 3.5 - 17));
    EXPECT_EQ(textColour(panel->glyphView()), QColor(177, 178, 179));
    EXPECT_EQ(panel->textLabel()->text(), QStringLiteral("约会推荐都看完了没关系～"));
    EXPECT_EQ(textColour(panel->textLabel()), QColor(128, 128, 128));
    EXPECT_EQ(panel->hintLabel()->text(), QStringLiteral("登录后查看更多会员"));
    EXPECT_EQ(textColour(panel->hintLabel()), QColor(249, 23, 94));
    EXPECT_EQ(panel->button()->text(), QStringLiteral("立即登录"));
    EXPECT_EQ(panel->button()->font().pixelSize(), qRound(W / 18.75));

    view.show();
    const QImage button = panel->button()->grab().toImage();
    EXPECT_EQ(QColor(button.pixel(button.width() / 2, 3)).rgb(), QColor(219, 45, 103).rgb());
    rwa::test::userClick(panel->button());
    EXPECT_EQ(logins, 1);
}

TEST(EmptyStatePanel, NoHostNoPanel)
{
    // Without a host there would be no parent to show or delete the panel, so each of the five
    // factories has to return null.
    EXPECT_EQ(EmptyStatePanel::createInvitation(nullptr, {}), nullptr);
    EXPECT_EQ(EmptyStatePanel::createGreeting(nullptr, QString()), nullptr);
    EXPECT_EQ(EmptyStatePanel::createProposalsSeen(nullptr), nullptr);
    EXPECT_EQ(EmptyStatePanel::createPicture(nullptr), nullptr);
    EXPECT_EQ(EmptyStatePanel::createGuestEnd(nullptr, {}), nullptr);
}

// --- popupCardPresentation ---------------------------------------------------

namespace {

// A pop-up with a card and a close button, as the nib members build theirs.
class TestPopup : public PopupCardPresentation {
public:
    // The margin is the total for both sides: with 40 on a width of 375 the card is 335 wide and
    // starts at 20.
    explicit TestPopup(double margin = 40) : m_margin(margin)
    {
        auto* card = new QWidget(this);
        card->setObjectName(QStringLiteral("card"));
        card->setAutoFillBackground(true);
        QPalette pal = card->palette();
        pal.setColor(QPalette::Window, Qt::white);
        card->setPalette(pal);
        // Registers the card with the base class, which scales it alone when the scale target is
        // Card.
        setCard(card);
        close = new QPushButton(card);
        input = new QLineEdit(card);
    }
    // Lays the card out from the current width, so it depends on the pop-up already having its
    // full-screen size. The counter lets a test see that no layout happens before the queued part
    // of show.
    void needsDisplay() override
    {
        PopupCardPresentation::needsDisplay();
        ++layouts;
        const int w = width() - int(m_margin);
        card()->setGeometry((width() - w) / 2, 200, w, 200);
        // Coordinates are the card's own: on a card 335 wide the button starts at 295 and ends
        // flush with the right edge.
        close->setGeometry(w - 40, 0, 40, 40);
        input->setGeometry(10, 60, w - 20, 30);
        setCloseGlyph(close);
    }
    QPushButton* close = nullptr;
    QLineEdit* input = nullptr;
    int layouts = 0;
    double m_margin;
};

struct PopupFixture : ::testing::Test {
    void SetUp() override
    {
        // show adds a pop-up to the key window, so one has to exist and be key before a test
        // begins.
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Pop-ups still inside the window are deleted with it as its children; dismissed ones have
        // no parent any more and need the step below.
        window.reset();
        // Dismissed pop-ups delete themselves later: let that happen before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(PopupFixture, ShowIsQueuedThenAddsTheWholeScreenViewToTheKeyWindow)
{
    // Takes over the scheduler's time for the test, so the queued show and the entrance move only
    // when the test flushes or advances the clock.
    VirtualClock clock;
    ScreenSize screen(QSize(375, 667));
    // A field outside the pop-up is given the focus first, so the check further down can see that
    // showing the pop-up takes it away.
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    window->activateWindow();

    // QPointer turns null once the pop-up is deleted, so a test can ask whether it still exists
    // without touching freed memory.
    QPointer<TestPopup> popup = new TestPopup;
    bool presented = false;
    QObject::connect(popup, &PopupCardPresentation::presented, [&presented] { presented = true; });
    popup->show();
    EXPECT_EQ(popup->parentWidget(), nullptr); // later than the call
    EXPECT_EQ(popup->layouts, 0);
    // Runs the queued part of show without moving time on: the entrance stands at its first frame
    // afterwards.
    clock.flush();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(presented);
    EXPECT_EQ(popup->layouts, 1);
    EXPECT_EQ(popup->parentWidget(), window.get());
    EXPECT_EQ(popup->geometry(), QRect(0, 0, 375, 667));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->property("rwaOverlay").toBool());
    EXPECT_FALSE(field->hasFocus()); // editing ended
    // The close button shows the close cross of the icon font.
    EXPECT_EQ(popup->close->text(), QString(QChar(0xE6D4)));
    EXPECT_EQ(popup->close->font().family(), QStringLiteral("iconfont"));
    popup->dismiss();
}

TEST_F(PopupFixture, EntranceScalesThroughItsKeyFramesAndFadesTheBackdrop)
{
    VirtualClock clock;
    QPointer<TestPopup> popup = new TestPopup;
    // Read before show, since the fade starts from this colour.
    EXPECT_EQ(popup->backdropColor().alpha(), 0); // the layout resource's clear colour
    popup->show();
    clock.flush();
    ASSERT_TRUE(popup->isAnimating());
    EXPECT_EQ(popup->scaleTarget(), PopupCardPresentation::ScaleTarget::WholeView);
    EXPECT_NE(popup->graphicsEffect(), nullptr);

    struct Frame {
        qint64 at;
        double scale;
        double alpha;
    };
    // Scales lie on straight lines between 0.8, 1.05, 0.98 and 1.0 at 0, 100, 200 and 300 ms: at
    // 70 ms 0.8 + 0.25 * 0.7 is 0.975. The backdrop's alpha climbs evenly to 0.5 within 150 ms, so
    // at 50 ms it is a third of that, and then stays.
    const Frame frames[] = {
        {0, 0.8, 0.0},    {50, 0.925, 0.5 / 3}, {70, 0.975, 0.5 * 70 / 150}, {100, 1.05, 0.5 / 1.5}, {150, 1.015, 0.5},
        {200, 0.98, 0.5}, {250, 0.99, 0.5},
    };
    qint64 now = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.at);
        // The clock takes steps and not points in time, so the time already passed is subtracted.
        clock.advance(f.at - now);
        now = f.at;
        EXPECT_NEAR(popup->currentScale(), f.scale, 1e-6);
        if (f.at > 0) EXPECT_NEAR(popup->backdropColor().alphaF(), f.alpha, 0.01);
        EXPECT_TRUE(popup->isAnimating());
    }
    clock.advance(50); // 300 ms: done
    EXPECT_FALSE(popup->isAnimating());
    EXPECT_DOUBLE_EQ(popup->currentScale(), 1.0);
    // The effect serves only the scaling and must be gone at the end, so the finished pop-up is
    // drawn directly.
    EXPECT_EQ(popup->graphicsEffect(), nullptr);
    EXPECT_NEAR(popup->backdropColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(popup->backdropColor().rgb(), QColor(Qt::black).rgb());
    // The backdrop is painted.
    const QImage img = popup->grab(QRect(0, 0, 10, 10)).toImage();
    EXPECT_EQ(QColor(img.pixel(5, 5)).alpha(), 255);
    popup->dismiss();
}

TEST_F(PopupFixture, DialogBackdropStartsDimmedAndOnlyTheCardScales)
{
    VirtualClock clock;
    QPointer<TestPopup> popup = new TestPopup;
    popup->setScaleTarget(PopupCardPresentation::ScaleTarget::Card);
    popup->setDimmedBackdrop(QColor::fromRgbF(0, 0, 0, 0.3f));
    // Start and end of the fade are the same colour here, so the alpha reads 0.3 right after the
    // flush and again at 100 ms.
    popup->setInitialBackdrop(QColor::fromRgbF(0, 0, 0, 0.3f));
    popup->show();
    clock.flush();
    EXPECT_NEAR(popup->backdropColor().alphaF(), 0.3, 0.01);
    // The effect sits on whatever is being scaled: on the card here, with none on the whole view.
    EXPECT_EQ(popup->graphicsEffect(), nullptr);
    EXPECT_NE(popup->card()->graphicsEffect(), nullptr);
    clock.advance(100);
    EXPECT_NEAR(popup->currentScale(), 1.05, 1e-6);
    EXPECT_NEAR(popup->backdropColor().alphaF(), 0.3, 0.01);
    clock.advance(200);
    EXPECT_EQ(popup->card()->graphicsEffect(), nullptr);
    popup->dismiss();
}

TEST_F(PopupFixture, ATapOnTheBackdropEndsEditingButNeverCloses)
{
    VirtualClock clock;
    QPointer<TestPopup> popup = new TestPopup;
    popup->show();
    clock.flush();
    // Lets the 300 ms entrance finish, so the taps meet a pop-up at rest.
    clock.advance(300);
    popup->input->setFocus();
    window->activateWindow();
    // Asked for again once the window has been activated, because hasFocus is true only within the
    // active window.
    popup->input->setFocus();

    // The card covers x from 20 to 355 and y from 200 to 400, so all three points miss it: one in
    // the corner, one below and one beside its right edge, higher up.
    for (const QPoint& at : {QPoint(5, 5), QPoint(187, 600), QPoint(370, 100)}) {
        rwa::test::userClick(popup, at);
        // A second on the clock gives a delayed or animated closing the time to show itself.
        clock.advance(1000);
        test::processEvents(2);
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(popup->parentWidget(), window.get());
    }
    EXPECT_FALSE(popup->input->hasFocus());
    popup->dismiss();
}

TEST_F(PopupFixture, DismissRemovesTheViewAtOnceEvenMidEntrance)
{
    VirtualClock clock;
    QPointer<TestPopup> popup = new TestPopup;
    bool dismissed = false;
    QObject::connect(popup, &PopupCardPresentation::dismissed, [&dismissed] { dismissed = true; });
    popup->show();
    clock.flush();
    // 120 ms is well inside the 300 ms entrance, so dismissing has to stop an animation that is
    // still running.
    clock.advance(120);
    ASSERT_TRUE(popup->isAnimating());
    popup->dismiss();
    EXPECT_TRUE(dismissed);
    ASSERT_TRUE(popup); // deleted later, not inside the call
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->parentWidget(), nullptr);
    EXPECT_FALSE(popup->isAnimating());
    EXPECT_TRUE(window->findChildren<PopupCardPresentation*>().isEmpty());
    test::processEvents(3);
    // Ordinary event processing may leave deferred deletions waiting, so they are delivered
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popup);
    // Nothing of the entrance is left on the clock.
    clock.advance(500);
}

TEST_F(PopupFixture, APopupDismissedBeforeItsQueuedShowNeverAppears)
{
    VirtualClock clock;
    QPointer<TestPopup> popup = new TestPopup;
    popup->show();
    popup->dismiss();
    // The pop-up is deleted before the clock is flushed, so the show still queued finds its object
    // gone and must do nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock.flush();
    EXPECT_FALSE(popup);
    EXPECT_TRUE(window->findChildren<PopupCardPresentation*>().isEmpty());
}

TEST(PopupCardPresentation, ScaleKeyFramesAreEvenlySpacedAndLinear)
{
    // Times outside the entrance are held to its ends: before 0 the scale is 0.8, after 300 it is
    // 1.0.
    EXPECT_NEAR(PopupCardPresentation::scaleAt(-5), 0.8, 1e-6);
    EXPECT_NEAR(PopupCardPresentation::scaleAt(0), 0.8, 1e-6);
    EXPECT_NEAR(PopupCardPresentation::scaleAt(100), 1.05, 1e-6);
    EXPECT_NEAR(PopupCardPresentation::scaleAt(200), 0.98, 1e-6);
    EXPECT_NEAR(PopupCardPresentation::scaleAt(300), 1.0, 1e-9);
    EXPECT_NEAR(PopupCardPresentation::scaleAt(1000), 1.0, 1e-9);
    // Halfway between two key frames the scale is their mean, 1.015, which shows that the steps
    // between them are linear.
    EXPECT_NEAR(PopupCardPresentation::scaleAt(150), (1.05 + 0.98) / 2, 1e-6);
}
