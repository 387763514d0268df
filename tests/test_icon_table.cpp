// The icon table, the bar buttons and the small views of the UI kit.
#include <gtest/gtest.h>

#include "platform/views/DWFlowLayout.h"
#include "foundation/ui/HyperlinksButton.h"
#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/LineThrouthLabel.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/RWUIFactory.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/core/ImageLoader.h"
#include "platform/core/Scheduler.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "servicedouble/ServiceDouble.h"

#include <QBuffer>
#include <QImage>
#include <QRawFont>
#include <QSet>
#include <QTest>

#include <functional>

using namespace rwa;

// --- IconAndColor -------------------------------------------------------------

TEST(IconAndColor, LooksUpGlyphAndColourByExactName)
{
    struct Row {
        const char* name;
        char16_t glyph;
        int r, g, b;
    };
    const Row rows[] = {
        {"icon-swimming", 0xE686, 156, 166, 155},   {"icon-travel", 0xE69E, 50, 50, 50},
        {"icon-bowling", 0xE681, 50, 50, 50},       {"icon-fastWalk", 0xE61C, 165, 184, 141},
        {"icon-panyan", 0xE640, 116, 137, 163},     {"icon-jianmeicao", 0xE63F, 94, 129, 94},
        {"icon-taiquandao", 0xE6AB, 111, 179, 149}, {"icon-volleyball", 0xE67A, 137, 137, 137},
        {"icon-fitness", 0xE68B, 128, 128, 128},    {"icon-watchTv", 0xE69F, 179, 132, 175},
    };
    // A lookup stores the row's glyph and colour in this one shared object and returns the object
    // itself, so read or copy a result before the next lookup overwrites it.
    auto& table = IconAndColor::sharedManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IconAndColor& got = table.getIconAndColor(QString::fromLatin1(row.name));
        EXPECT_EQ(&got, &table); // the lookup returns the shared instance
        EXPECT_EQ(got.iconText(), QString(QChar(row.glyph)));
        EXPECT_EQ(got.iconColor(), QColor(row.r, row.g, row.b));
        EXPECT_EQ(got.iconColor().alpha(), 255);
    }
    // Same colour, different glyphs.
    const QString travel = table.getIconAndColor(QStringLiteral("icon-travel")).iconText();
    // Copied out, because the bowling lookup on the next line changes the shared object.
    const QColor travelColour = table.iconColor();
    const QString bowling = table.getIconAndColor(QStringLiteral("icon-bowling")).iconText();
    EXPECT_NE(travel, bowling);
    EXPECT_EQ(travelColour, table.iconColor());
}

TEST(IconAndColor, AMissKeepsThePreviousGlyphAndColour)
{
    auto& table = IconAndColor::sharedManager();
    // Puts known values into the shared object first, so that what remains after a miss can be
    // recognised.
    table.getIconAndColor(QStringLiteral("icon-swimming"));
    // The near misses rule out trimming, ignoring case and matching part of a name. The null
    // string covers a name that was not set.
    const QString misses[] = {
        QStringLiteral("icon-unknown"),  QString(),
        QStringLiteral("ICON-SWIMMING"), QStringLiteral("icon-swimming "),
        QStringLiteral("swimming"),      QStringLiteral("|icon-run"),
    };
    for (const QString& name : misses) {
        SCOPED_TRACE(name.toStdString());
        table.getIconAndColor(name);
        EXPECT_EQ(table.iconText(), QString(QChar(0xE686)));
        EXPECT_EQ(table.iconColor(), QColor(156, 166, 155));
    }
}

TEST(IconAndColor, CollectingHasAFixedColourOfItsOwn)
{
    auto& table = IconAndColor::sharedManager();
    // Gathers the colour found in each round. A size of 1 at the end shows that the colour did not
    // depend on the lookup before it.
    QSet<QRgb> seen;
    // Whatever came before, collecting gets the same glyph and colour.
    for (const char* before : {"icon-swimming", "icon-travel", "icon-car", "icon-fitness"}) {
        table.getIconAndColor(QString::fromLatin1(before));
        const QColor previous = table.iconColor();
        table.getIconAndColor(QStringLiteral("icon-collecting"));
        EXPECT_EQ(table.iconText(), QString(QChar(0xE696)));
        EXPECT_TRUE(table.iconColor().isValid());
        EXPECT_EQ(table.iconColor().alpha(), 255);
        EXPECT_NE(table.iconColor(), previous);
        seen.insert(table.iconColor().rgb());
    }
    EXPECT_EQ(seen.size(), 1);
    // No other row shares it.
    int count = 0;
    const IconAndColor::Entry* rows = IconAndColor::table(&count);
    for (int i = 0; i < count; ++i) {
        // The icon's own row would match its own colour, so it is left out of the comparison.
        if (QLatin1String(rows[i].name) == QLatin1String("icon-collecting")) continue;
        EXPECT_NE(QColor(rows[i].red, rows[i].green, rows[i].blue).rgb(), *seen.begin()) << rows[i].name;
    }
}

TEST(IconAndColor, TableHas48UniqueNamesAndGlyphsInTheFont)
{
    int count = 0;
    const IconAndColor::Entry* rows = IconAndColor::table(&count);
    EXPECT_EQ(count, 48);
    // Sets drop duplicates, so a repeated name or glyph shows in the size: 48 rows with one repeat
    // would give 47.
    QSet<QString> names;
    QSet<char16_t> glyphs;
    // QRawFont stands for this one font file, with no fallback to another font, so a glyph absent
    // from the file is not hidden by a substitute.
    QRawFont raw;
    raw.loadFromFile(Bundle::path(QStringLiteral("iconfont.ttf")), 20, QFont::PreferDefaultHinting);
    ASSERT_TRUE(raw.isValid());
    for (int i = 0; i < count; ++i) {
        names.insert(QLatin1String(rows[i].name));
        glyphs.insert(rows[i].glyph);
        EXPECT_TRUE(QLatin1String(rows[i].name).startsWith(QLatin1String("icon-")));
        EXPECT_TRUE(raw.supportsCharacter(QChar(rows[i].glyph))) << rows[i].name;
    }
    EXPECT_EQ(names.size(), 48);
    EXPECT_EQ(glyphs.size(), 48);
}

// --- RWUIFactory --------------------------------------------------------------

TEST(RWUIFactory, BarButtonsShowTheirGlyphsAndSendTheirActions)
{
    struct Case {
        const char* what;
        // The three factories share this signature, so one loop can test them through a function
        // object.
        std::function<QPushButton*(QObject*, RWUIFactory::Action)> make;
        QSize size;
        int fontSize;
        char16_t glyph;
        Qt::Alignment align;
        double radius;
    };
    // For the two back buttons the radius is half the width: 50 / 2 = 25 and 35 / 2 = 17.5. The
    // modify button is not rounded.
    const Case cases[] = {
        {"back", &RWUIFactory::createBackBarButtonItemWithTarget, QSize(50, 30), 20, 0xE602, Qt::AlignLeft, 25},
        {"back 2", &RWUIFactory::createBackBarButtonItemWithTarget2, QSize(35, 35), 20, 0xE602, Qt::AlignHCenter, 17.5},
        {"modify", &RWUIFactory::createModifyBarButtonItemWithTarget, QSize(50, 30), 24, 0xE631, Qt::AlignRight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject target;
        int taps = 0;
        // Declared after target and taps, so the button is destroyed before the things its action
        // refers to.
        std::unique_ptr<QPushButton> b(c.make(&target, [&taps] { ++taps; }));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->size(), c.size);
        EXPECT_EQ(b->text(), QString(QChar(c.glyph)));
        EXPECT_EQ(b->font().family(), QStringLiteral("iconfont"));
        EXPECT_EQ(b->font().pixelSize(), c.fontSize);
        EXPECT_EQ(RWUIFactory::titleAlignment(b.get()), c.align);
        EXPECT_DOUBLE_EQ(ps::cornerRadius(b.get()), c.radius);

        b->show();
        // The point is in the button's own coordinates: (25, 15) is the middle of a 50 by 30
        // button.
        rwa::test::userClick(b.get(), QPoint(c.size.width() / 2, c.size.height() / 2));
        EXPECT_EQ(taps, 1);
        // The glyph is drawn in white (its thin strokes are partly antialiased).
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int white = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor px = img.pixelColor(x, y);
                // Leaves out the transparent ground and the faint edges of the strokes. What
                // remains must reach 230 in each channel, so a glyph drawn in another colour, or a
                // filled background that is not white, lands in other.
                if (px.alpha() < 200) continue;
                if (px.red() >= 230 && px.green() >= 230 && px.blue() >= 230) ++white;
                else ++other;
            }
        EXPECT_GT(white, 5);
        EXPECT_EQ(other, 0);
    }
}

TEST(RWUIFactory, ActionIsDroppedOnceTheTargetIsGone)
{
    int taps = 0;
    auto* target = new QObject;
    std::unique_ptr<QPushButton> b(RWUIFactory::createBackBarButtonItemWithTarget(target, [&taps] { ++taps; }));
    b->show();
    // The action captures taps and not the target, so it could still run after this. The count
    // staying at 0 shows that the button ties the action to the target's life.
    delete target;
    rwa::test::userClick(b.get(), QPoint(25, 15));
    EXPECT_EQ(taps, 0);
}

TEST(RWUIFactory, BackGlyphIsLeftAlignedInItsButton)
{
    // The left-aligned back glyph inks the left half; the right-aligned edit glyph the right half.
    auto inkCentre = [](QPushButton* b) {
        // The white glyph needs a dark ground to be told from it. The rule is appended, so the
        // style the factory set stays in place.
        b->setStyleSheet(b->styleSheet() + QStringLiteral(" QPushButton { background: black; }"));
        b->show();
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        double sum = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) > 128) {
                    sum += x;
                    ++n;
                }
        // The mean x of the bright pixels as a share of the width: pixels at 10, 12 and 14 in an
        // image 50 wide give 12 / 50 = 0.24. With no ink the result is 0.5, which fails both
        // checks below.
        return n ? sum / n / img.width() : 0.5;
    };
    // A null target and an empty action are accepted; these buttons are drawn and not clicked.
    std::unique_ptr<QPushButton> back(RWUIFactory::createBackBarButtonItemWithTarget(nullptr, {}));
    std::unique_ptr<QPushButton> edit(RWUIFactory::createModifyBarButtonItemWithTarget(nullptr, {}));
    EXPECT_LT(inkCentre(back.get()), 0.4);
    EXPECT_GT(inkCentre(edit.get()), 0.6);
}

// --- RWImageView --------------------------------------------------------------

TEST(RWImageView, ATouchEndingOnTheViewSendsTheActionWithTheViewOneLetGoOutsideNothing)
{
    RWImageView view(QRect(0, 0, 100, 80));
    view.show();
    EXPECT_TRUE(view.isUserInteractionEnabled());

    // No target: a tap does nothing (and nothing crashes).
    rwa::test::userClick(&view, QPoint(10, 10));

    QObject target;
    // The action is handed the view, so the list records both how often it fired and for which
    // view.
    QList<RWImageView*> senders;
    view.addTarget(&target, [&senders](RWImageView* v) { senders.append(v); });
    rwa::test::userClick(&view, QPoint(50, 40));
    ASSERT_EQ(senders.size(), 1);
    EXPECT_EQ(senders.first(), &view);

    // A touch let go outside the view is one a scroller took over (a swipe): no tap.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 40));
    // The point lies outside the 100 by 80 view, but QTest sends the release to the view itself.
    // The view therefore has to check the position, and cannot take the arrival of a release as a
    // tap.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(senders.size(), 1);
    // One let go anywhere on the view is a tap.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(95, 75));
    EXPECT_EQ(senders.size(), 2);
}

TEST(RWImageView, TargetGoneOrActionMissingMeansNothingHappens)
{
    RWImageView view(QRect(0, 0, 50, 50));
    view.show();
    int calls = 0;
    {
        // The block ends the target's life while the view still holds its action, so the click
        // that follows finds an action without a target.
        QObject target;
        view.addTarget(&target, [&calls](RWImageView*) { ++calls; });
    }
    rwa::test::userClick(&view, QPoint(5, 5));
    view.addTarget(nullptr, [&calls](RWImageView*) { ++calls; });
    rwa::test::userClick(&view, QPoint(5, 5));
    QObject target;
    // The opposite case: the target is alive but the action is empty. Calling an empty
    // std::function would throw, so the view has to test it first.
    view.addTarget(&target, {});
    rwa::test::userClick(&view, QPoint(5, 5));
    EXPECT_EQ(calls, 0);
}

TEST(RWImageView, ContentModesPlaceTheImage)
{
    RWImageView view(QRect(0, 0, 200, 100));
    // A square in a view twice as wide as it is high sets the four modes apart. Fit scales by the
    // smaller of 200 / 50 and 100 / 50, giving 100 by 100. Fill scales by the larger, giving 200
    // by 200 with 50 sticking out above and below. Center keeps 50 by 50.
    QPixmap square(50, 50);
    square.fill(Qt::red);
    view.setImage(square);
    struct Case {
        RWImageView::ContentMode mode;
        QRectF expected;
    };
    const Case cases[] = {
        {RWImageView::ScaleToFill, QRectF(0, 0, 200, 100)},
        {RWImageView::ScaleAspectFit, QRectF(50, 0, 100, 100)},
        {RWImageView::ScaleAspectFill, QRectF(0, -50, 200, 200)},
        {RWImageView::Center, QRectF(75, 25, 50, 50)},
    };
    for (const Case& c : cases) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected) << int(c.mode);
    }
    // Aspect fill is clipped to the view.
    view.setContentMode(RWImageView::ScaleAspectFill);
    EXPECT_TRUE(view.clipsToBounds());
    const QImage img = view.grab().toImage();
    // Red in two opposite corners means the picture covers the view; under aspect fit, both would
    // lie in the empty strips at the sides.
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(199, 99)), QColor(Qt::red));
}

TEST(RWImageView, LoadsARemoteImageOverItsPlaceholder)
{
    test::resetSharedState();
    // A copy cached by an earlier test could answer the request without the server, so memory and
    // disk are both emptied before the load.
    ImageLoader::shared().clearMemoryCache();
    ImageLoader::shared().clearDiskCache();
    dbl::ServiceDouble server;
    ASSERT_GT(server.start(), 0);
    // 8 by 6 has the same 4:3 shape as the 40 by 30 view, so scaling by 5 both ways fills it
    // exactly, with no border and no cropping.
    QImage blue(8, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    // QImage::save needs a device open for writing; what it writes ends up in png.
    buf.open(QIODevice::WriteOnly);
    blue.save(&buf, "PNG");
    server.serveFile("/img/blue.png", "image/png", png.toStdString());

    const QPixmap placeholder = Bundle::image(QStringLiteral("noavatar_middle"));
    // With a null placeholder, the size checks below would hold even if the view showed nothing.
    ASSERT_FALSE(placeholder.isNull());

    RWImageView view(QRect(0, 0, 40, 30));
    view.setImageWithURL(QUrl(QString::fromStdString(server.root() + "/img/blue.png")), placeholder);
    // Read straight after the call, before the test lets events run.
    EXPECT_EQ(view.image().size(), placeholder.size()); // the placeholder first
    // A picture smaller than the view comes made at the size the view draws it.
    ASSERT_TRUE(test::waitFor([&] { return view.image().size() == QSize(40, 30); }, 10000));
    EXPECT_EQ(QColor(view.image().toImage().pixel(0, 0)), QColor(Qt::blue));

    // A dead host leaves the placeholder.
    RWImageView dead(QRect(0, 0, 40, 30));
    dead.setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1:%1/x.png").arg(dbl::ServiceDouble::unusedPort())), placeholder);
    // Gives the failed request time to report back, since that report must not clear the
    // placeholder either.
    test::processEvents(20);
    EXPECT_EQ(dead.image().size(), placeholder.size());
}

// A picture still being made is taken once, when the view is first drawn or its image
// is asked for; an image set before that replaces it and it is never taken.
TEST(RWImageView, APictureStillBeingMadeIsTakenWhenFirstDrawnOrAskedFor)
{
    // The picture has the view's own size, 20 by 10, so the sampled pixel (10, 5) shows its colour
    // whatever the content mode.
    const auto filled = [](QColor colour) {
        QPixmap pm(20, 10);
        pm.fill(colour);
        return pm;
    };
    // then is the first thing done to the view after the deferred picture is set. shown is the
    // colour expected afterwards, and taken is how often the picture was made.
    struct Case {
        const char* name;
        std::function<void(RWImageView&)> then;
        QColor shown;
        int taken;
    };
    const Case cases[] = {
        {"drawn", [](RWImageView& v) { v.grab(); }, Qt::red, 1},
        {"asked for", [](RWImageView& v) { (void)v.image(); }, Qt::red, 1},
        {"placed", [](RWImageView& v) { (void)v.imageRect(); }, Qt::red, 1},
        {"replaced first", [&](RWImageView& v) { v.setImage(filled(Qt::blue)); }, Qt::blue, 0},
        {"a URL first", [&](RWImageView& v) { v.setImageWithURL(QUrl(), filled(Qt::green)); }, Qt::green, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RWImageView view(QRect(0, 0, 20, 10));
        int taken = 0;
        // The function captures by reference and is run later, from inside the view, so taken and
        // filled must still be alive whenever the view draws or is asked for its image.
        view.setImageWhenDrawn([&] {
            ++taken;
            return filled(Qt::red);
        });
        EXPECT_EQ(taken, 0) << "nothing is taken when it is set";
        c.then(view);
        const QImage drawn = view.grab().toImage();
        // This second grab and the image() call below would run a function that was kept after its
        // first use, and taken would then go above 1.
        view.grab();
        EXPECT_EQ(QColor(drawn.pixel(10, 5)), c.shown);
        EXPECT_EQ(QColor(view.image().toImage().pixel(10, 5)), c.shown);
        EXPECT_EQ(taken, c.taken) << "taken once at most";
    }
}

// Taken in the view's first paint, the picture is drawn by that paint: the view is not
// painted again for it (the launch picture: no second full-window paint and flush a
// moment after the first frame). A later change still repaints it.
TEST(RWImageView, APictureTakenInThePaintIsNotPaintedTwice)
{
    // Declared ahead of top, so the widgets are torn down first and the filter exists as long as
    // the view it watches.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    QWidget top;
    top.resize(40, 30);
    // Handed to top by setParent below, which then owns and deletes it. It must be on the heap:
    // top would otherwise delete a stack object.
    auto* view = new RWImageView(QRect(0, 0, 40, 30));
    view->setParent(&top);
    view->installEventFilter(&count);
    int taken = 0;
    view->setImageWhenDrawn([&] {
        ++taken;
        QPixmap pm(40, 30);
        pm.fill(Qt::red);
        return pm;
    });
    top.show();
    ASSERT_TRUE(test::waitFor([&] { return count.paints > 0; }));
    // Gives a second paint time to arrive. Without this the count of 1 would be read right after
    // the first paint and could not show that no other follows.
    test::processEvents(10);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(count.paints, 1);

    QPixmap blue(40, 30);
    blue.fill(Qt::blue);
    view->setImage(blue);
    // setImage just asks for a repaint, which comes with a later turn of the event loop, so the
    // test waits for the count to pass 1.
    ASSERT_TRUE(test::waitFor([&] { return count.paints > 1; }));
    EXPECT_EQ(QColor(view->grab().toImage().pixel(20, 15)), QColor(Qt::blue));
}

// --- HyperlinksButton and LineThrouthLabel -----------------------------------

namespace {

// Counts exact matches, so a pixel blended with its background is not counted. Positions outside
// the image are skipped, which lets a caller pass an area that overhangs the edge.
int countColour(const QImage& img, const QRect& area, const QColor& colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.valid(x, y) && QColor(img.pixel(x, y)).rgb() == colour.rgb()) ++n;
    return n;
}

} // namespace

// The underline runs one point under the title's descenders, never through its glyphs:
// every row of the title's ink lies above the line, for Han titles and Latin descenders.
TEST(HyperlinksButton, UnderlinesItsTitleUnderItsDescenders)
{
    for (const char* title : {"点击去进行认证身份", "查看资料 gjpqy", "认证 Ag"}) {
        for (const double size : {14.0, 15.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << title << " at " << size);
            HyperlinksButton b(QString::fromUtf8(title));
            b.setFont(systemFontOfSize(size));
            b.resize(300, 30);
            // The colours keep the parts apart: a white ground, a blue title, and a line that is
            // black at first and red once setColor is called.
            b.setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; color: blue; }"));
            b.show();

            const QLineF line = b.underline();
            const QRectF box = b.titleRect();
            EXPECT_DOUBLE_EQ(line.x1(), box.x());
            EXPECT_DOUBLE_EQ(line.x2(), box.right());
            // Half a point of tolerance, since the title's box and the measured text may be
            // rounded differently.
            EXPECT_NEAR(box.width(), sizeWithFont(b.text(), b.font()).width(), 0.5);
            EXPECT_GE(line.y1(), box.bottom()); // under the font's descent
            EXPECT_LT(line.y1(), b.height());   // inside the button

            // Without a colour the line is black; with one it takes the colour.
            const int y = qFloor(line.y1());
            // Three rows around the line, as rounding can move it by one: at y 24.3 the band
            // covers rows 23 to 25. It is drawn in at both ends to leave out partly covered
            // pixels.
            const QRect band(qCeil(line.x1()) + 1, y - 1, qFloor(line.length()) - 2, 3);
            EXPECT_GT(countColour(b.grab().toImage(), band, Qt::black), line.length() / 2);
            b.setColor(QColor(255, 0, 0));
            EXPECT_EQ(b.lineColor(), QColor(255, 0, 0));
            const QImage drawn = b.grab().toImage();

            // The rows of the line (red across the title) and of the glyphs' blue ink.
            int lineTop = -1, lineBottom = -1, inkBottom = -1;
            // A row counts as part of the line when more than 80% of the line's length is pure
            // red. Title ink is a pixel whose blue exceeds its red by more than 40, which also
            // catches softened edges: (155, 155, 255) counts, while white and red do not.
            for (int row = 0; row < drawn.height(); ++row) {
                int red = 0, ink = 0;
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor c = drawn.pixelColor(x, row);
                    if (c.rgb() == QColor(255, 0, 0).rgb()) ++red;
                    else if (c.blue() - c.red() > 40) ++ink;
                }
                if (red > line.length() * 0.8) {
                    if (lineTop < 0) lineTop = row;
                    lineBottom = row;
                }
                if (ink > 0) inkBottom = row;
            }
            ASSERT_GE(lineTop, 0) << "no underline drawn";
            ASSERT_GE(inkBottom, 0) << "no title drawn";
            // Rows are numbered downwards. Ink down to row 20 with a line starting at row 22
            // passes; a line starting at row 20 fails.
            EXPECT_GT(lineTop, inkBottom) << "the line at row " << lineTop << " crosses glyphs down to row " << inkBottom;
            // A difference of 1 means two rows, the thickest line allowed.
            EXPECT_LE(lineBottom - lineTop, 1);
        }
    }
}

TEST(LineThrouthLabel, StrikesThroughTheCentredTextAtFourTenths)
{
    LineThrouthLabel label(QStringLiteral("¥199"));
    label.setFont(systemFontOfSize(16));
    label.resize(120, 30);
    // Blue text on a white ground lets the pixel checks tell the strike, which takes the text
    // colour, from the empty parts of the label.
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    pal.setColor(QPalette::Window, Qt::white);
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.show();

    const double textWidth = sizeWithFont(label.text(), label.font()).width();
    const QRectF strike = label.strikeRect();
    EXPECT_DOUBLE_EQ(strike.width(), textWidth);
    EXPECT_DOUBLE_EQ(strike.height(), 1);
    // The strike is centred with the text: for text 40 wide, x would be (120 - 40) / 2 = 40. The y
    // checked next is four tenths of the height, 30 * 0.4 = 12.
    EXPECT_DOUBLE_EQ(strike.x(), (120 - textWidth) / 2);
    EXPECT_DOUBLE_EQ(strike.y(), 12);

    const QImage img = label.grab().toImage();
    const int row = 12;
    int blue = 0;
    // The ends of the strike can cover part of a pixel and blend with the white, so they are left
    // out, and the check below accepts a count up to 4 short of the text width.
    for (int x = qCeil(strike.left()) + 1; x < qFloor(strike.right()) - 1; ++x)
        if (QColor(img.pixel(x, row)).rgb() == QColor(0, 0, 255).rgb()) ++blue;
    EXPECT_GE(blue, int(textWidth) - 4);
    // Nothing of the line outside the text's width.
    EXPECT_EQ(QColor(img.pixel(2, row)).rgb(), QColor(Qt::white).rgb());
}

// --- DWFlowLayout ------------------------------------------------------------

TEST(DWFlowLayout, ScalesItemsByTheirDistanceFromTheMiddle)
{
    DWFlowLayout layout;
    layout.setCollectionViewSize(QSizeF(375, 400));
    layout.setItemSize(QSizeF(375 / 1.4, 300));
    layout.setItemCount(10);
    // The setters come first, then prepareLayout, and the spacing, insets and frames are read
    // after it. The other layouts in these tests keep the same order.
    layout.prepareLayout();
    EXPECT_DOUBLE_EQ(layout.minimumLineSpacing(), 20);
    // The inset leaves room for a centred item at the start: 187.5 - 133.93 is about 53.57.
    EXPECT_DOUBLE_EQ(layout.sectionInsetLeft(), 375 / 2.0 - (375 / 1.4) / 2);
    EXPECT_DOUBLE_EQ(layout.sectionInsetRight(), layout.sectionInsetLeft());
    // The first item sits centred at the start.
    EXPECT_DOUBLE_EQ(layout.frameForItem(0).center().x(), 375 / 2.0);

    // Put item 0's centre exactly in the middle of the visible area.
    const QPointF offset(layout.frameForItem(0).center().x() - 375 / 2.0, 0);
    // Wide enough to meet all ten items: with an inset of 53.57, ten widths of 267.86 and nine
    // gaps of 20, the last item ends near 2912.
    const auto attrs = layout.layoutAttributesForElementsInRect(QRectF(-1000, 0, 10000, 400), offset);
    ASSERT_EQ(attrs.size(), 10);
    const double middle = offset.x() + 375 / 2.0;
    for (const LayoutAttributes& a : attrs) {
        const double d = std::abs(a.frame.center().x() - middle);
        // The extra 0.05 is full in the middle and falls off in a straight line to zero at 350
        // points. The next item is 267.86 + 20 = 287.86 away, so its scale is 1 + 0.05 * (1 -
        // 0.822), about 1.0089.
        EXPECT_DOUBLE_EQ(a.scaleY, 1 + 0.05 * (1 - d / 350));
        EXPECT_DOUBLE_EQ(a.scaleX, 1);
        EXPECT_DOUBLE_EQ(a.scaleZ, 1);
        EXPECT_EQ(a.zIndex, 1);
    }
    EXPECT_DOUBLE_EQ(attrs[0].scaleY, 1.05);
    // The scale applies to the height alone: 300 grows to 315 while the width stays as it was.
    EXPECT_DOUBLE_EQ(attrs[0].transformedFrame().height(), 300 * 1.05);
    EXPECT_DOUBLE_EQ(attrs[0].transformedFrame().width(), 375 / 1.4);

    // 350 points away: plain height; 700 away: 0.95 (no lower bound).
    DWFlowLayout spaced;
    spaced.setCollectionViewSize(QSizeF(375, 400));
    spaced.setItemSize(QSizeF(330, 300)); // 330 + 20 spacing: item centres 350 apart
    spaced.setItemCount(3);
    spaced.prepareLayout();
    const QPointF off0(spaced.frameForItem(0).center().x() - 375 / 2.0, 0);
    const auto s = spaced.layoutAttributesForElementsInRect(QRectF(-1000, 0, 10000, 400), off0);
    ASSERT_EQ(s.size(), 3);
    EXPECT_DOUBLE_EQ(s[0].scaleY, 1.05);
    EXPECT_DOUBLE_EQ(s[1].scaleY, 1.0);
    // At 700 points the formula gives 1 + 0.05 * (1 - 2) = 0.95. Floating-point rounding may leave
    // it a hair off, hence the tolerance.
    EXPECT_NEAR(s[2].scaleY, 0.95, 1e-12);
    // Only the items that meet the rectangle.
    EXPECT_EQ(spaced.layoutAttributesForElementsInRect(QRectF(off0.x() + 180, 0, 10, 400), off0).size(), 1);
}

TEST(DWFlowLayout, AScrollComesToRestWithTheNearestItemInTheMiddle)
{
    DWFlowLayout layout;
    layout.setCollectionViewSize(QSizeF(375, 400));
    layout.setItemSize(QSizeF(200, 300));
    layout.setItemCount(6);
    layout.prepareLayout();
    // Which item's centre is in the middle where the scroll comes to rest.
    auto restingCentreItem = [&layout](double proposedX) {
        const QPointF rest = layout.targetContentOffsetForProposedContentOffset(QPointF(proposedX, 0), QPointF(3, 0));
        const double middle = rest.x() + 375 / 2.0;
        // The centres are floating-point results, so they are compared within 1e-9. If no item
        // ends up in the middle the helper returns -1, which matches none of the expected indexes.
        for (int i = 0; i < layout.itemCount(); ++i)
            if (std::abs(layout.frameForItem(i).center().x() - middle) < 1e-9) return i;
        return -1;
    };
    // The proposal that puts item i's centre in the middle.
    auto centring = [&](int i) { return layout.frameForItem(i).center().x() - 375 / 2.0; };
    // This distance sets the turning point for the cases below: up to half of it, 110, the scroll
    // goes back to item 2, and beyond that on to item 3.
    EXPECT_DOUBLE_EQ(centring(3) - centring(2), 220); // item width + spacing
    EXPECT_EQ(restingCentreItem(0), 0);
    EXPECT_EQ(restingCentreItem(centring(2)), 2);
    EXPECT_EQ(restingCentreItem(centring(2) + 100), 2); // 100 past item 2, 120 before item 3
    EXPECT_EQ(restingCentreItem(centring(2) + 120), 3);
    EXPECT_EQ(restingCentreItem(centring(2) + 110), 2); // a tie: the first item in order
    // There is no item after the last, so a scroll that overshoots item 5 comes back to it.
    EXPECT_EQ(restingCentreItem(centring(5) + 50), 5);
    // The y of the proposal is kept.
    EXPECT_DOUBLE_EQ(layout.targetContentOffsetForProposedContentOffset(QPointF(10, 7), QPointF()).y(), 7);
    // No item meets the proposed rectangle: the proposal stands.
    EXPECT_EQ(layout.targetContentOffsetForProposedContentOffset(QPointF(50000, 3), QPointF()), QPointF(50000, 3));
    // No item count is set here, so there is nothing to snap to and the proposal has to come back
    // unchanged.
    DWFlowLayout empty;
    empty.setCollectionViewSize(QSizeF(375, 400));
    empty.prepareLayout();
    EXPECT_EQ(empty.targetContentOffsetForProposedContentOffset(QPointF(12, 0), QPointF()), QPointF(12, 0));
}
