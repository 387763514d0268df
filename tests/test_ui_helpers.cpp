// Colour, geometry, text and image helpers, the icon font and the bundle's resources.
#include <gtest/gtest.h>

#include "foundation/ui/IconAndColor.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "foundation/ui/UIImageRwa.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QWidget>

#include <cstdlib>

using namespace rwa;

namespace {

// The three channels count only in rows marked accepted. The loop below leaves a refused row
// before it compares them, so the zeros written there are placeholders, not an expected black.
struct HexCase {
    const char* text;
    bool accepted;
    int r, g, b;
};

} // namespace

// The rows together pin the order of the reading: blanks around the text go first, the length is
// tested with the prefix still on, and then exactly six characters must remain. "#ABCDE" passes
// the first length test with 6 characters and fails the second with 5, while "#f7aaa5ff" fails
// because 8 are left.
TEST(ColorWithHexString, AcceptsSixDigitsBareOrBehindAPrefixAndRejectsTheRest)
{
    const HexCase cases[] = {
        {"#f7aaa5", true, 247, 170, 165},
        {"f7aaa5", true, 247, 170, 165},
        {"0xf7aaa5", true, 247, 170, 165},
        {"0X#F7AAA5", true, 247, 170, 165},  // "0X" then "#" are both removed
        {" #f7aaa5\n", true, 247, 170, 165}, // blanks and line breaks around are ignored
        {"\t#F7AAA5 ", true, 247, 170, 165},
        {"#fafafa", true, 250, 250, 250},
        {"#000000", true, 0, 0, 0},
        {"#FFFFFF", true, 255, 255, 255},
        {"#1G2H3Z", true, 1, 2, 3}, // each pair reads its leading hexadecimal digits
        {"#fff", false, 0, 0, 0},   // 4 characters: shorter than 6
        {"fff", false, 0, 0, 0},
        {"#ABCDE", false, 0, 0, 0},    // 6 with the "#", 5 behind it
        {"#0XFFFFFF", false, 0, 0, 0}, // a "0X" behind the "#" stays: 8 characters
        {"", false, 0, 0, 0},
        {"      ", false, 0, 0, 0},
        {"#f7aaa5ff", false, 0, 0, 0},
        {"0x0xf7aaa5", false, 0, 0, 0},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = colorWithHexString(QString::fromUtf8(c.text));
        // A refused text still gives a valid QColor, so isValid() cannot tell a refusal from a
        // colour. What marks it is the alpha of 0, which an accepted text never has in these rows:
        // even "#000000" comes back with alpha 255.
        ASSERT_TRUE(color.isValid());
        if (!c.accepted) {
            EXPECT_EQ(color.alpha(), 0);
            EXPECT_EQ(color, clearColor());
            continue;
        }
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_EQ(color.red(), c.r);
        EXPECT_EQ(color.green(), c.g);
        EXPECT_EQ(color.blue(), c.b);
    }
}

TEST(ColorWithHexString, ComponentsAreTheValueOver255)
{
    // QColor keeps its channels in 16 bits, where 247 is held as 247 × 257. Divided by 65535 that
    // is again 247/255, so the fractions can be compared at float precision without a wider
    // tolerance.
    const QColor c = colorWithHexString(QStringLiteral("#f7aaa5"));
    EXPECT_FLOAT_EQ(float(c.redF()), 247.0f / 255.0f);
    EXPECT_FLOAT_EQ(float(c.greenF()), 170.0f / 255.0f);
    EXPECT_FLOAT_EQ(float(c.blueF()), 165.0f / 255.0f);
    EXPECT_EQ(brandPink(), c);
}

// One unreadable pair spoils the whole colour: "#12中文34" is clear, not a colour with a zero in the
// middle. A pair whose first character is a digit is enough, so "#1G2H3Z" splits into 1G, 2H and
// 3Z and reads as 1, 2 and 3. Texts of six UTF-16 units get past the length test and must be
// turned down by this digit test.
TEST(ColorWithHexString, ForeignTextGivesTheClearColourAndHexTextAmongItGivesItsColour)
{
    const QColor clear = clearColor();
    const struct {
        const char* text;
        QColor expected;
    } cases[] = {
        {"中文中文中文", clear}, // six characters, no digit
        {"#zzzzzz", clear},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", clear},                         // three emoji, six UTF-16 units
        {"######", clear},                                                                   // five "#" behind the first
        {"#12中文34", clear},                                                                // one pair begins with no digit
        {"\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xA6\xEF\xBC\xA6", clear}, // full-width "F"s
        {"\xE3\x80\x80#f7aaa5\xE3\x80\x80", QColor(247, 170, 165)}, // ideographic blanks around are trimmed
        {"#aBcDeF", QColor(171, 205, 239)},
        {"#1G2H3Z", QColor(1, 2, 3)}, // every pair begins with a digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor got = colorWithHexString(QString::fromUtf8(c.text));
        // The packed values are compared, alpha included, so that a clear result and an opaque
        // black stay apart although both have 0 in red, green and blue.
        EXPECT_EQ(got.rgba(), c.expected.rgba());
    }
}

TEST(ViewGeometry, EachSetterChangesOneMemberAndKeepsTheOthers)
{
    QWidget parent;
    parent.resize(400, 400);
    QWidget v(&parent);

    struct Step {
        const char* what;
        std::function<void(QWidget*)> write;
        QRect expected;
    };
    // Each expected rectangle is the start geometry (10, 20, 100, 50) with one property changed.
    // The centre setters move the view and leave its size alone: centerX 200 with a width of 100
    // puts the left edge at 200 - 50 = 150, and centerY 100 with a height of 50 puts the top at
    // 100 - 25 = 75.
    const Step steps[] = {
        {"width", [](QWidget* w) { ps::setWidth(w, 60); }, QRect(10, 20, 60, 50)},
        {"height", [](QWidget* w) { ps::setHeight(w, 80); }, QRect(10, 20, 100, 80)},
        {"x", [](QWidget* w) { ps::setX(w, 33); }, QRect(33, 20, 100, 50)},
        {"y", [](QWidget* w) { ps::setY(w, 44); }, QRect(10, 44, 100, 50)},
        {"centerX", [](QWidget* w) { ps::setCenterX(w, 200); }, QRect(150, 20, 100, 50)},
        {"centerY", [](QWidget* w) { ps::setCenterY(w, 100); }, QRect(10, 75, 100, 50)},
        {"origin", [](QWidget* w) { ps::setOrigin(w, QPointF(1, 2)); }, QRect(1, 2, 100, 50)},
        {"size", [](QWidget* w) { ps::setSize(w, QSizeF(7, 8)); }, QRect(10, 20, 7, 8)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The geometry is set back before every step, so the steps do not build on each other and
        // can be reordered or extended freely.
        v.setGeometry(10, 20, 100, 50);
        s.write(&v);
        EXPECT_EQ(v.geometry(), s.expected);
    }

    v.setGeometry(10, 20, 100, 50);
    // The centre is the edge plus half the size: 10 + 100 / 2 = 60 across and 20 + 50 / 2 = 45
    // down. Moving centerX to 100 below therefore gives the origin (50, 20), with the size
    // untouched.
    EXPECT_DOUBLE_EQ(ps::centerX(&v), 60);
    EXPECT_DOUBLE_EQ(ps::centerY(&v), 45);
    ps::setCenterX(&v, 100);
    EXPECT_DOUBLE_EQ(ps::centerY(&v), 45); // writing centerX keeps the centre's y
    EXPECT_EQ(ps::origin(&v), QPointF(50, 20));
    EXPECT_EQ(ps::size(&v), QSizeF(100, 50));
    // Null views are ignored.
    ps::setWidth(nullptr, 3);
    // Reading from a null view gives 0 and writing to one does nothing, so 0 alone does not tell
    // an absent view from one without width.
    EXPECT_EQ(ps::width(nullptr), 0);
}

TEST(ViewGeometry, CornerRadiusClipsAndFollowsResizes)
{
    // A black view over a white one: the rounded corners show the white.
    QWidget host;
    host.resize(300, 200);
    host.setAutoFillBackground(true);
    QPalette white = host.palette();
    white.setColor(QPalette::Window, Qt::white);
    host.setPalette(white);
    // The child is made before host.show(), which shows it together with its parent. A child added
    // to a window already on screen stays hidden until it is shown itself, and the host would then
    // be white everywhere.
    auto* v = new QWidget(&host);
    // A plain child widget paints no background by default. Without this the black of its palette
    // would not be drawn and the shades below would read the host's white.
    v->setAutoFillBackground(true);
    QPalette black = v->palette();
    black.setColor(QPalette::Window, Qt::black);
    v->setPalette(black);
    v->resize(100, 60);
    host.show();
    // Every call grabs the host afresh, so a shade shows the state after the latest resize or
    // radius change. The host is grabbed and not the view, because the pixels cut away from the
    // view must show what lies behind it: 255 is the white host, 0 the black view.
    const auto shade = [&](int x, int y) { return qGray(host.grab().toImage().pixel(x, y)); };
    ps::setLayerWithCr(v, 20);
    EXPECT_DOUBLE_EQ(ps::cornerRadius(v), 20);
    EXPECT_TRUE(v->property("rwaClipsToBounds").toBool());
    // With a radius of 20 the corner's arc is centred at (20, 20). The pixel (0, 0) is about 28
    // away from it and so is cut off, while (99, 30) lies on the straight part of the right edge
    // and stays black.
    EXPECT_EQ(shade(0, 0), 255);
    EXPECT_EQ(shade(50, 30), 0);
    EXPECT_EQ(shade(99, 30), 0);

    // The radius is set once and must follow the new size. A clip left at 100 by 60 would hide
    // (190, 60), and a clip that was dropped would leave the new corner (199, 119) black.
    v->resize(200, 120);
    EXPECT_EQ(shade(190, 60), 0);
    EXPECT_EQ(shade(199, 119), 255);

    // A radius of 0 takes the rounding away again, so the corners that were white turn black.
    ps::setLayerWithCr(v, 0);
    EXPECT_EQ(shade(199, 119), 0);
    EXPECT_EQ(shade(0, 0), 0);
}

TEST(ViewGeometry, BorderIsDrawnOverTheEdges)
{
    QWidget v;
    v.resize(40, 30);
    v.setAutoFillBackground(true);
    QPalette pal = v.palette();
    pal.setColor(QPalette::Window, Qt::white);
    v.setPalette(pal);
    ps::setBorderWithColor(&v, QColor(255, 0, 0), 2);
    // The border is 2 wide inside a view of 40 by 30: x 0 is in its left side, y 29 is the last
    // row and so in its bottom side, and (20, 15) is well inside and keeps the background.
    const QImage img = v.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(0, 15)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(20, 29)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(20, 15)), QColor(Qt::white));
    // The border must move with the edge. One still drawn for the old width would end at x 39 and
    // leave x 79 white.
    v.resize(80, 30);
    EXPECT_EQ(QColor(v.grab().toImage().pixel(79, 15)), QColor(255, 0, 0));
}

TEST(TextMeasuring, SingleLineSizeGrowsWithTheTextAndHasOneLineHeight)
{
    const QFont font = systemFontOfSize(15);
    const QSizeF empty = sizeWithFont(QString(), font);
    const QSizeF one = sizeWithFont(QStringLiteral("约会"), font);
    const QSizeF two = sizeWithFont(QStringLiteral("约会约会"), font);
    EXPECT_EQ(empty.width(), 0);
    EXPECT_GT(one.width(), 0);
    // Doubling the text doubles the width only to within 1, which leaves room for rounding in the
    // measured advances.
    EXPECT_NEAR(two.width(), 2 * one.width(), 1.0);
    EXPECT_EQ(one.height(), two.height());
    EXPECT_GT(one.height(), 10);
    EXPECT_GT(sizeWithFont(QStringLiteral("约会"), systemFontOfSize(30)).width(), one.width());
}

TEST(TextMeasuring, MultiLineSizeWrapsWithinTheWidth)
{
    const QFont font = systemFontOfSize(14);
    // One line of the script at hand (Chinese text takes a fallback font of its own height).
    auto lineHeightOf = [&](const QString& sample) { return sizeWithFont(sample, font, QSizeF(300, 1e6)).height(); };

    struct Case {
        const char* what;
        QString text;
        double maxWidth;
        int minLines, maxLines;
    };
    // The line counts are ranges because the wrapping depends on the fonts of the machine. If each
    // of the 60 Chinese characters is 14 wide, 14 of them fit into 200 and the text takes 5 lines,
    // within the 4 to 8 allowed.
    const Case cases[] = {
        {"short text, one line", QStringLiteral("请求超时"), 300, 1, 1},
        {"explicit line break", QStringLiteral("第一行\n第二行"), 300, 2, 2},
        {"long Chinese text wraps", QString(60, QChar(0x7EA6)), 200, 4, 8},
        {"long latin words wrap", QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa"), 80, 4, 12},
        {"one word wider than the line breaks inside", QString(80, QLatin1Char('w')), 100, 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first character stands for the script of the whole text, so a text added here should
        // not mix scripts whose fonts differ in height. Dividing by this height turns the measured
        // height into a number of lines; the 0.01 below only absorbs floating-point error.
        const double lineHeight = lineHeightOf(c.text.left(1));
        ASSERT_GT(lineHeight, 0);
        const QSizeF s = sizeWithFont(c.text, font, QSizeF(c.maxWidth, 1e6));
        EXPECT_LE(s.width(), c.maxWidth);
        const double lines = s.height() / lineHeight;
        EXPECT_GE(lines, c.minLines - 0.01);
        EXPECT_LE(lines, c.maxLines + 0.01);
    }
    EXPECT_EQ(sizeWithFont(QString(), font, QSizeF(100, 1e6)), QSizeF(0, 0));
    // The maximum height caps the result.
    EXPECT_LE(sizeWithFont(QString(200, QChar(0x7EA6)), font, QSizeF(100, 50)).height(), 50);
}

TEST(TextMeasuring, ReplaceUnicodeReadsEscapes)
{
    // An empty optional means that the text could not be read, which is not the same as an empty
    // text: that one is read successfully and gives an empty string. The doubled backslashes are
    // C++ escapes, so the first input really holds a backslash, a "u" and four digits.
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    const Case cases[] = {
        {QStringLiteral("\\u4e2d\\u6587"), QStringLiteral("中文")},
        {QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \"hi\"")},
        {QStringLiteral("a\\nb\\tc"), QStringLiteral("a\nb\tc")},
        {QStringLiteral("\\u0041\\u00e9!"), QStringLiteral("Aé!")},
        {QStringLiteral("back\\\\slash"), QStringLiteral("back\\slash")},
        {QString(), QString()},
        {QStringLiteral("dangling\\"), std::nullopt}, // the last backslash eats the closing quote
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        const auto got = replaceUnicode(c.in);
        // This has to stop the test on a mismatch, since the next line reads both optionals once
        // the result holds a value.
        ASSERT_EQ(got.has_value(), c.out.has_value());
        if (got) EXPECT_EQ(*got, *c.out);
    }
}

TEST(Images, ResizeImageWithNameSetsHalfCapsTruncated)
{
    // "daletf" is 25 by 15 points: the caps are 12 and 7.
    const StretchableImage img = resizeImageWithName(QStringLiteral("daletf"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSizeF(25, 15));
    EXPECT_EQ(img.leftCapWidth, 12);
    EXPECT_EQ(img.topCapHeight, 7);

    const StretchableImage custom = resizeImageWithName(QStringLiteral("daright"), 0.3, 0.9);
    EXPECT_EQ(custom.leftCapWidth, 7);  // 7.5 truncated
    EXPECT_EQ(custom.topCapHeight, 13); // 13.5 truncated

    // An unknown name gives a null image, and stretching that gives a null pixmap again, so a
    // caller can test the final picture alone.
    const StretchableImage missing = resizeImageWithName(QStringLiteral("no-such-image"));
    EXPECT_TRUE(missing.isNull());
    EXPECT_TRUE(missing.stretchedTo(QSize(10, 10)).isNull());
}

TEST(Images, StretchingKeepsTheCapsAndRepeatsTheMiddle)
{
    const StretchableImage img = resizeImageWithName(QStringLiteral("daletf"));
    ASSERT_FALSE(img.isNull());
    // Both pictures are brought to the same unpremultiplied format, because pixel() values can
    // only be compared directly when they are held alike.
    const QImage src = img.image.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage out = img.stretchedTo(QSize(200, 60)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(out.size(), QSize(200, 60));
    // Corners are copied unchanged; the middle takes the middle point's colour.
    EXPECT_EQ(out.pixel(0, 0), src.pixel(0, 0));
    EXPECT_EQ(out.pixel(1, 1), src.pixel(1, 1));
    // The source is 25 by 15 with caps of 12 and 7, which leaves one column and one row to repeat
    // and 25 - 12 - 1 = 12 columns for the right cap. The last columns of the result therefore map
    // to the last of the source: 199 to 24 and 198 to 23, and rows 59 and 58 to 14 and 13.
    EXPECT_EQ(out.pixel(199, 59), src.pixel(24, 14));
    EXPECT_EQ(out.pixel(198, 58), src.pixel(23, 13));
    EXPECT_EQ(QColor(out.pixel(100, 30)).rgb(), QColor(src.pixel(12, 7)).rgb());
    // The left accent bar stays at the left edge, the same width.
    EXPECT_EQ(QColor(out.pixel(0, 30)).rgb(), QColor(src.pixel(0, 7)).rgb());
}

TEST(Images, ImageWithColorIsThreeByThreePointsOfTheColour)
{
    for (const QColor& c : {QColor(255, 0, 0), QColor(0, 128, 255, 100), colorWithHexString(QStringLiteral("#f7aaa5"))}) {
        const QPixmap pm = imageWithColor(c);
        EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(3, 3));
        // This fails only for a translucent colour on a pixmap without an alpha channel. An opaque
        // colour may come with or without one.
        EXPECT_FALSE(pm.hasAlpha() == false && c.alpha() < 255); // not opaque when the colour is not
        const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor got = img.pixelColor(x, y);
                EXPECT_EQ(got.alpha(), c.alpha());
                // Premultiplied storage loses a little of a translucent colour. With alpha 100, a
                // green of 128 is held as 50 and comes back as 127 or 128, hence the tolerance of
                // 1; the alpha itself is kept exactly.
                EXPECT_NEAR(got.red(), c.red(), 1);
                EXPECT_NEAR(got.green(), c.green(), 1);
                EXPECT_NEAR(got.blue(), c.blue(), 1);
            }
    }
    EXPECT_FALSE(getTabBarImg(QStringLiteral("logo")).isNull());
    EXPECT_TRUE(getTabBarImg(QStringLiteral("no-such-image")).isNull());
}

// --- the icon font --------------------------------------------------------

namespace {

// Every private-use code point the app shows.
const char16_t kUsedGlyphs[] = {
    0xE602, 0xE608, 0xE609, 0xE611, 0xE61B, 0xE61C, 0xE621, 0xE622, 0xE629, 0xE62C, 0xE62E, 0xE62F, 0xE631, 0xE636, 0xE638,
    0xE63A, 0xE63F, 0xE640, 0xE641, 0xE642, 0xE644, 0xE64A, 0xE64C, 0xE64D, 0xE64E, 0xE64F, 0xE652, 0xE653, 0xE654, 0xE655,
    0xE656, 0xE657, 0xE659, 0xE65D, 0xE663, 0xE664, 0xE667, 0xE668, 0xE669, 0xE66A, 0xE66C, 0xE66E, 0xE679, 0xE67A, 0xE67B,
    0xE67C, 0xE67D, 0xE67E, 0xE67F, 0xE680, 0xE681, 0xE682, 0xE683, 0xE684, 0xE685, 0xE686, 0xE687, 0xE688, 0xE68B, 0xE68C,
    0xE68D, 0xE68E, 0xE68F, 0xE690, 0xE691, 0xE692, 0xE693, 0xE694, 0xE695, 0xE696, 0xE697, 0xE698, 0xE699, 0xE69A, 0xE69B,
    0xE69C, 0xE69E, 0xE69F, 0xE6A0, 0xE6A1, 0xE6A2, 0xE6A3, 0xE6A4, 0xE6A5, 0xE6A6, 0xE6A7, 0xE6AB, 0xE6AE, 0xE6B0, 0xE6B1,
    0xE6BA, 0xE6BB, 0xE6BE, 0xE6BF, 0xE6C0, 0xE6C7, 0xE6C8, 0xE6C9, 0xE6CA, 0xE6CE, 0xE6CF, 0xE6D0, 0xE6D1, 0xE6D2, 0xE6D4,
    0xE6D5, 0xE6D6, 0xE6D7, 0xE6D8, 0xE6D9, 0xE6E0, 0xE6E2, 0xE6E3, 0xE6E7, 0xE6E9, 0xE6EA, 0xE6EB, 0xE6ED, 0xE6F2, 0xE6F3,
    0xE6F5, 0xE6FA, 0xE6FD, 0xE6FF, 0xE700, 0xE702, 0xE706, 0xE707, 0xE708, 0xE709, 0xE70A, 0xE70B, 0xE70C, 0xE70D, 0xE70F,
    0xE710, 0xE711, 0xE712, 0xE713, 0xE714, 0xE716, 0xE71C, 0xE71E, 0xE71F, 0xE724, 0xE727, 0xE728, 0xE72B, 0xE72C, 0xE72D,
    0xE72E, 0xE72F, 0xE730, 0xE731, 0xE733, 0xE734, 0xE736,
};

// The font is read straight from its file and not through the font database. The glyph tests thus
// need no registerIconFont() beforehand, and no other font can step in for a missing glyph.
// Without the file the result is an invalid QRawFont, which the callers assert against first.
QRawFont rawIconFont(double size = 40)
{
    QRawFont raw;
    const QString path = Bundle::path(QStringLiteral("iconfont.ttf"));
    if (!path.isEmpty()) raw.loadFromFile(path, size, QFont::PreferDefaultHinting);
    return raw;
}

// A character the font lacks can still yield index 0, the font's "missing glyph", which may have
// an outline of its own. A path that is not empty therefore proves nothing alone, and the test of
// the used glyphs asks supportsCharacter() as well.
QPainterPath glyphPath(const QRawFont& raw, char16_t code)
{
    const QList<quint32> idx = raw.glyphIndexesForString(QString(QChar(code)));
    return idx.isEmpty() ? QPainterPath() : raw.pathForGlyph(idx.first());
}

} // namespace

TEST(IconFont, RegistersAsFamilyIconfont)
{
    ASSERT_TRUE(registerIconFont());
    EXPECT_TRUE(registerIconFont()); // a second call reports the first result
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("iconfont")));
    const QFont f = iconFont(20);
    EXPECT_EQ(f.family(), QStringLiteral("iconfont"));
    EXPECT_EQ(f.pixelSize(), 20);
    // QFont::family() only repeats the name that was asked for. QFontInfo tells which font was
    // really matched, so this line is the one that notices a silent substitute.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("iconfont"));
}

TEST(IconFont, ContainsEveryCodePointTheAppUsesWithAVisibleGlyph)
{
    const QRawFont raw = rawIconFont();
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), QStringLiteral("iconfont"));
    // The number guards the list against a code lost or doubled by accident; whoever changes the
    // list has to change it too.
    EXPECT_EQ(std::size(kUsedGlyphs), size_t(157));
    for (char16_t code : kUsedGlyphs) {
        SCOPED_TRACE(QString::number(code, 16).toStdString());
        EXPECT_TRUE(raw.supportsCharacter(QChar(code)));
        EXPECT_FALSE(glyphPath(raw, code).isEmpty());
    }
    // The table's glyphs are all in the font as well.
    int count = 0;
    const IconAndColor::Entry* table = IconAndColor::table(&count);
    for (int i = 0; i < count; ++i) EXPECT_TRUE(raw.supportsCharacter(QChar(table[i].glyph))) << table[i].name;
    // Nothing outside the app's code points: no letters, so no text falls back to it.
    EXPECT_FALSE(raw.supportsCharacter(QLatin1Char('A')));
}

TEST(IconFont, GlyphsOfDifferentMeaningDiffer)
{
    const QRawFont raw = rawIconFont();
    ASSERT_TRUE(raw.isValid());
    // close cross, back arrow, edit pen, liked heart, not liked heart, swimming, clock
    const char16_t distinct[] = {0xE6D4, 0xE602, 0xE631, 0xE6AE, 0xE663, 0xE686, 0xE6D5};
    for (size_t i = 0; i < std::size(distinct); ++i)
        for (size_t j = i + 1; j < std::size(distinct); ++j)
            EXPECT_NE(glyphPath(raw, distinct[i]), glyphPath(raw, distinct[j]))
                << std::hex << int(distinct[i]) << " vs " << int(distinct[j]);
    // The round back button and the bar back item share the back arrow.
    EXPECT_EQ(glyphPath(raw, 0xE71E), glyphPath(raw, 0xE602));
}

TEST(IconFont, IconImageDrawsTheGlyphInItsColour)
{
    const QPixmap pm = iconImage(0xE6D1, 40, QColor(147, 148, 149));
    ASSERT_EQ(pm.size(), QSize(40, 40));
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Only fully opaque pixels are compared, since the smoothed edge of the glyph is
            // partly transparent and may carry rounded colours.
            if (c.alpha() == 255) {
                ++inked;
                EXPECT_EQ(c.rgb(), QColor(147, 148, 149).rgb());
            }
        }
    // The two bounds rule out the failures that a colour check alone would pass: a picture with
    // next to nothing drawn, and a square filled completely, which would be 1600 pixels.
    EXPECT_GT(inked, 100);
    EXPECT_LT(inked, 40 * 40);
}

// --- the bundle -------------------------------------------------------------

TEST(Bundle, HoldsEveryImageTheAppNames)
{
    // As callers name them: with or without extension.
    const char* names[] = {
        "lod1",
        "lod2",
        "lod3",
        "lod4",
        "lod5",
        "lod6",
        "lod7",
        "lod8",
        "success.png",
        "error.png",
        "Nodata.jpg",
        "scan.png",
        "scan_1.png",
        "noavatar_middle",
        "authentication.jpg",
        "bg1.jpg",
        "feature.jpg",
        "logo",
        "icon",
        "bgbutton",
        "button",
        "corvani_tips",
        "corvani_tips_point",
        "imageUrl1.jpg",
        "imageUrl2.jpg",
        "imageUrl3.jpg",
        "imageUrl4.jpg",
        "wxdisclick",
        "wxclick",
        "qqdisclick",
        "qqclick",
        "wbdisclick",
        "wbclick",
        "wxdisclick1",
        "wxclick1",
        "qqdisclick1",
        "qqclick1",
        "wbdisclick1",
        "wbclick1",
        "headImgNormal",
        "daletf",
        "daright",
        "cuitayixia",
        "yicuiguo",
        "jianbain",
        "zytj",
        "dating_bu",
        "dating_buSelect",
        "dating_go",
        "dating_goSelect",
        "dating_graybu",
        "dating_graygo",
        "refuse",
        "refuseSelect",
        "accept",
        "acceptSelect",
        "refuseGary",
        "acceptGary",
        "lastbu",
        "nextbu",
        "MemberFollow",
        "time",
        "arrow",
        "bg",
        "bg.jpg",
        "bg2.jpg",
        "hall_top.jpg",
        "viewpager_img.jpg",
        "mine",
        "img_me",
        "plus",
        "chatto_bg_normal",
        "chatfrom_bg_normal",
        "conbutton",
        "praiseMe",
        "praisePhoto",
        "visited",
        "system",
    };
    // The checks in this loop do not stop the test, so one run reports every missing name and not
    // just the first.
    for (const char* name : names) {
        const QPixmap pm = Bundle::image(QString::fromLatin1(name));
        EXPECT_FALSE(pm.isNull()) << name;
        EXPECT_GT(pm.width(), 0) << name;
    }
    // The launch pictures have the sizes of their screens.
    EXPECT_EQ(Bundle::image(QStringLiteral("imageUrl1.jpg")).size(), QSize(640, 960));
    EXPECT_EQ(Bundle::image(QStringLiteral("imageUrl2.jpg")).size(), QSize(640, 1136));
    EXPECT_EQ(Bundle::image(QStringLiteral("imageUrl3.jpg")).size(), QSize(750, 1334));
    // The loading frames differ from one another (they animate).
    EXPECT_NE(Bundle::image(QStringLiteral("lod1")).toImage(), Bundle::image(QStringLiteral("lod2")).toImage());
    // The pink of the app is in the loading frames.
    const QImage lod = Bundle::image(QStringLiteral("lod1")).toImage().convertToFormat(QImage::Format_ARGB32);
    bool pink = false;
    // Both loop conditions look at the flag, so the search ends at the first match. The alpha is
    // tested separately because rgb() leaves it out, and an invisible pixel with pink in its
    // channels would otherwise count.
    for (int y = 0; y < lod.height() && !pink; ++y)
        for (int x = 0; x < lod.width() && !pink; ++x)
            pink = lod.pixelColor(x, y).alpha() == 255 && lod.pixelColor(x, y).rgb() == brandPink().rgb();
    EXPECT_TRUE(pink);
}

// Pictures that carry a text or a portrait keep them clear: no heart behind the
// "nothing new" texts, no line of the sample ID card across its portrait.
namespace {
// A pink pixel (a heart, the portrait) against neutral ones (white ground, grey text).
bool pinkish(const QColor& c)
{
    // Neutral greys have red and blue about equal, whereas the app's pink has 247 - 165 = 82
    // between them. The margin of 10 also catches a pale, blended pink but not the slight tints
    // that JPEG compression leaves.
    return c.red() - c.blue() > 10;
}
// A pixel of a light grey line.
bool greyLine(const QColor& c)
{
    // The red range keeps out both the white ground at 255 and dark text, and the two differences
    // keep out anything coloured: (220, 220, 220) counts as a line, the app's pink does not.
    return std::abs(c.red() - c.blue()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() > 195 && c.red() < 235;
}
} // namespace

TEST(Bundle, PicturesKeepTheirTextAndPortraitClear)
{
    struct Case {
        const char* image;
        QRectF area; // in fractions of the picture's width and height
        bool (*intrusion)(const QColor&);
        const char* what;
    };
    // Nodata.jpg (375 × 623): the face's circle is centred at 0.4 of the height with a
    // radius of 0.22 of the width; its two text lines take the 56 points 18 below it.
    const double textTop = (0.4 * 623 + 0.22 * 375 + 18) / 623;
    // authentication.jpg (375 × 220): the card spans 0.2 to 0.8 of the width and 0.12 to
    // 0.88 of the height; its portrait 0.64 to 0.92 of the card's width and 0.18 to 0.76
    // of its height (taken a little inside, clear of the edges' blur).
    const QRectF card(0.2, 0.12, 0.6, 0.76);
    // In fractions of the whole picture the area starts at 0.2 + 0.6 × 0.65 = 0.59 across and 0.12
    // + 0.76 × 0.19 = 0.2644 down. At 375 by 220 that covers about x 221 to 280 and y 58 to 152.
    const QRectF portrait(card.left() + card.width() * 0.65, card.top() + card.height() * 0.19, card.width() * 0.26,
                          card.height() * 0.56);
    const Case cases[] = {
        {"Nodata.jpg", QRectF(0, textTop, 1, 56.0 / 623), pinkish, "a heart behind the texts"},
        {"authentication.jpg", portrait, greyLine, "a grey line across the portrait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const QImage picture = Bundle::image(QString::fromLatin1(c.image)).toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        // The fractions are scaled by the real size, then widened to whole pixels and cut to the
        // picture so that no pixel outside is read. For Nodata.jpg at 375 by 623 the texts span
        // 349.7 to 405.7, which becomes rows 349 to 405.
        const QRect area = QRectF(c.area.x() * picture.width(), c.area.y() * picture.height(), c.area.width() * picture.width(),
                                  c.area.height() * picture.height())
                               .toAlignedRect()
                               .intersected(picture.rect());
        int intruding = 0;
        // QRect's bottom() and right() are the last row and column inside the area, so both loops
        // must include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) intruding += c.intrusion(picture.pixelColor(x, y));
        EXPECT_EQ(intruding, 0) << c.what;
    }
}

TEST(Bundle, CompilesInHandWrittenFilesToo)
{
    // Files dropped into resources/bundle/ come along with the generated ones.
    const QVariant city = Bundle::propertyList(QStringLiteral("city"));
    EXPECT_TRUE(city.isValid());
    EXPECT_FALSE(Bundle::path(QStringLiteral("iconfont.ttf")).isEmpty());
    EXPECT_TRUE(Bundle::path(QStringLiteral("no-such-file")).isEmpty());
}
