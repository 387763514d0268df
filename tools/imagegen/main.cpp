// rwa_imagegen: draws the app's bundle images from the list in images.txt.
//
//   rwa_imagegen <images.txt> <output folder> <iconfont.ttf>
//
// Each line of the list names a file, its size in points and a drawing style with
// its arguments (see images.txt). Everything is drawn with QPainter in the app's
// colours, so the same inputs always give the same pictures. Run offscreen
// (QT_QPA_PLATFORM=offscreen); exits non-zero on any bad line or failed write.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <map>

namespace {

// Turns a text list into picture files, one per entry, and stops the whole program at the first
// error. The list is read and checked in full before anything is drawn. Then each entry's style
// word selects a drawing function, which paints on a fresh image of the entry's size that is saved
// under the entry's name. Style functions take their arguments by position through checking
// helpers that end the program when one is missing. The icon font's family name is shared state:
// it must be set before any style that draws a glyph runs.
const QColor kPink(0xf7, 0xaa, 0xa5);
// Empty until main has loaded the font file; iconFont reads it at each call.
QString g_iconFamily;

// One entry of the list as readList accepted it: width and height are between 1 and 4096, while
// the style word and its arguments are still unchecked.
struct ImageLine {
    QString name;
    int width = 0;
    int height = 0;
    QString style;
    QStringList args;
    // Line number in the list file, counted from 1, kept for the message about an unknown style.
    int line = 0;
};

// Ends the program with status 1 from any depth, so the helpers below need no error return.
// Pictures saved before the failure stay on disk.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "rwa_imagegen: %s\n", qPrintable(message));
    std::exit(1);
}

// Reads argument i as a colour, in any form QColor::fromString accepts. The index counts from 0,
// but the message counts from 1: a missing args[1] is reported as argument 2.
QColor colorArg(const ImageLine& s, int i)
{
    if (i >= s.args.size()) fail(QStringLiteral("%1: missing colour argument %2").arg(s.name).arg(i + 1));
    const QColor c = QColor::fromString(s.args.at(i));
    if (!c.isValid()) fail(QStringLiteral("%1: bad colour %2").arg(s.name, s.args.at(i)));
    return c;
}

QString textArg(const ImageLine& s, int i)
{
    if (i >= s.args.size()) fail(QStringLiteral("%1: missing argument %2").arg(s.name).arg(i + 1));
    return s.args.at(i);
}

// Reads argument i as a hexadecimal code point. Only E000 to F8FF, Unicode's private use area, is
// accepted, so the value always fits one char16_t.
QChar glyphArg(const ImageLine& s, int i)
{
    bool ok = false;
    const uint code = textArg(s, i).toUInt(&ok, 16);
    // Using args.at(i) in the message is fine here, because textArg has already ended the program
    // if the argument is absent.
    if (!ok || code < 0xE000 || code > 0xF8FF) fail(QStringLiteral("%1: bad glyph %2").arg(s.name, s.args.at(i)));
    return QChar(char16_t(code));
}

QFont iconFont(qreal pixelSize)
{
    QFont f(g_iconFamily);
    // QFont needs a pixel size above zero, so a size that rounds to 0 on a tiny picture becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    // Without merging, a glyph the icon font lacks is not quietly taken from some other installed
    // font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QFont textFont(qreal pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

// Centres one icon glyph in r. The save and restore pair keeps the font and pen set here from
// leaking into what the caller draws next.
void drawGlyph(QPainter& p, const QRectF& r, QChar glyph, const QColor& color, qreal size)
{
    p.save();
    p.setFont(iconFont(size));
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, QString(glyph));
    p.restore();
}

QPainterPath heartPath(const QPointF& c, qreal size)
{
    // A heart of width `size` centred on c.
    const qreal s = size / 2;
    QPainterPath path;
    // Starts at the bottom tip, curves up the left side to the notch, then mirrors that curve down
    // the right. With size 20, s is 10: the tip lies 8.5 below c and the notch 4.5 above it.
    path.moveTo(c.x(), c.y() + s * 0.85);
    path.cubicTo(c.x() - s * 1.25, c.y() + s * 0.05, c.x() - s * 0.9, c.y() - s * 1.05, c.x(), c.y() - s * 0.45);
    path.cubicTo(c.x() + s * 0.9, c.y() - s * 1.05, c.x() + s * 1.25, c.y() + s * 0.05, c.x(), c.y() + s * 0.85);
    path.closeSubpath();
    return path;
}

// A small deterministic generator for the scattered shapes of the pictures.
struct Lcg {
    quint32 state;
    explicit Lcg(quint32 seed) : state(seed * 2654435761u + 12345u) {}
    // Steps the state, wrapping at 32 bits, and returns its top 24 bits as a fraction from 0 up to
    // but not including 1. Every call moves the sequence on, so an added or removed call changes
    // all the shapes drawn after it.
    qreal next()
    {
        state = state * 1664525u + 1013904223u;
        return qreal(state >> 8) / qreal(1u << 24);
    }
};

// Paints a rounded gradient square with a white heart, set 4% below the centre. All measures
// follow r, so the logo style and the photo style share it at different sizes.
void drawLogo(QPainter& p, const QRectF& r)
{
    const qreal radius = r.width() * 0.22;
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xf9, 0xbd, 0xb8));
    g.setColorAt(1, QColor(0xee, 0x84, 0x7e));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::white);
    p.drawPath(heartPath(r.center() + QPointF(0, r.height() * 0.04), r.width() * 0.56));
}

// --- styles ----------------------------------------------------------------

void spinner(QPainter& p, const ImageLine& s)
{
    const int step = textArg(s, 0).toInt();
    const QPointF c(s.width / 2.0, s.height / 2.0);
    const qreal ring = qMin(s.width, s.height) * 0.28;
    const qreal dot = qMin(s.width, s.height) * 0.055;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        // The lead dot walks round one place per frame; the others fade behind it.
        const int age = (step - 1 - i + 8) % 8;
        QColor col = kPink;
        // Age 7 gives an opacity of 0.23, so even the oldest dot remains visible.
        col.setAlphaF(1.0 - age * 0.11);
        // Starting at -90 degrees puts dot 0 at the top; as y grows downwards, rising angles run
        // clockwise.
        const qreal a = qDegreesToRadians(-90.0 + i * 45.0);
        p.setBrush(col);
        p.drawEllipse(c + QPointF(std::cos(a) * ring, std::sin(a) * ring), dot * (1.0 - age * 0.05), dot * (1.0 - age * 0.05));
    }
}

void mark(QPainter& p, const ImageLine& s)
{
    const QString kind = textArg(s, 0);
    QPen pen(Qt::white, s.width * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal w = s.width, h = s.height;
    // The stroke is centred on this outline: at width 100 the pen is 8 wide and the ring starts at
    // 8, so its outer edge is at 4 and nothing is cut off.
    p.drawEllipse(QRectF(w * 0.08, h * 0.08, w * 0.84, h * 0.84));
    QPainterPath path;
    if (kind == QLatin1String("check")) {
        path.moveTo(w * 0.28, h * 0.52);
        path.lineTo(w * 0.44, h * 0.67);
        path.lineTo(w * 0.73, h * 0.36);
    } else if (kind == QLatin1String("cross")) {
        path.moveTo(w * 0.34, h * 0.34);
        path.lineTo(w * 0.66, h * 0.66);
        path.moveTo(w * 0.66, h * 0.34);
        path.lineTo(w * 0.34, h * 0.66);
    } else {
        // Any other word ends the program rather than saving a ring with nothing in it.
        fail(s.name + QStringLiteral(": unknown mark ") + kind);
    }
    p.drawPath(path);
}

void nodata(QPainter& p, const ImageLine& s)
{
    p.fillRect(QRectF(0, 0, s.width, s.height), Qt::white);
    const QPointF c(s.width / 2.0, s.height * 0.4);
    const qreal r = s.width * 0.22;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xee, 0xed));
    p.drawEllipse(c, r, r);
    // The two lines of text under the circle; no heart is drawn over them.
    const QRectF firstLine(0, c.y() + r + 18, s.width, 30), secondLine(0, c.y() + r + 50, s.width, 24);
    const QRectF textBand = firstLine.united(secondLine).adjusted(0, -4, 0, 4);
    // The fixed seed gives the same scatter in each run.
    Lcg rnd(42);
    for (int i = 0; i < 9; ++i) {
        QColor col = kPink;
        col.setAlphaF(0.18 + 0.2 * rnd.next());
        p.setBrush(col);
        const QPointF at(s.width * (0.1 + 0.8 * rnd.next()), s.height * (0.1 + 0.55 * rnd.next()));
        // Keeps hearts clear of the circle. A heart dropped here has used three random numbers and
        // not the fourth for its size, so changing this limit also changes the hearts that follow.
        if (QLineF(at, c).length() < r * 1.3) continue;
        const QPainterPath heart = heartPath(at, 14 + 18 * rnd.next());
        if (heart.boundingRect().intersects(textBand)) continue;
        p.drawPath(heart);
    }
    drawGlyph(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), QChar(0xE6D1), kPink, r * 1.2);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.setFont(textFont(s.width / 22.0));
    p.drawText(firstLine, Qt::AlignCenter, QStringLiteral("暂时没有新的推荐"));
    p.setPen(QColor(0xbb, 0xbb, 0xbb));
    p.setFont(textFont(s.width / 28.0));
    p.drawText(secondLine, Qt::AlignCenter, QStringLiteral("请稍后再来看看"));
}

void scanframe(QPainter& p, const ImageLine& s)
{
    const qreal w = s.width, h = s.height;
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-pixel line on the outermost pixels, so its full width
    // lies inside the picture.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    const qreal len = w * 0.1, t = 4;
    p.setPen(Qt::NoPen);
    p.setBrush(kPink);
    // Two bars for each corner make an L. Both arms take their length from the width, so they stay
    // equal on a picture that is not square; the pink is opaque, so their overlap does not show.
    const QRectF corners[] = {
        {0, 0, len, t},     {0, 0, t, len},       {w - len, 0, len, t},     {w - t, 0, t, len},
        {0, h - t, len, t}, {0, h - len, t, len}, {w - len, h - t, len, t}, {w - t, h - len, t, len},
    };
    for (const QRectF& r : corners) p.drawRect(r);
}

void scanline(QPainter& p, const ImageLine& s)
{
    QLinearGradient g(0, 0, s.width, 0);
    // The ends are the same pink at zero alpha, so along the line only the opacity changes.
    QColor edge = kPink;
    edge.setAlpha(0);
    g.setColorAt(0, edge);
    g.setColorAt(0.5, kPink);
    g.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The bar is half the picture's height and its radius a quarter, which makes the ends full
    // half circles.
    p.drawRoundedRect(QRectF(0, s.height * 0.25, s.width, s.height * 0.5), s.height * 0.25, s.height * 0.25);
}

void avatar(QPainter& p, const ImageLine& s)
{
    // Foreground comes first and background second, the reverse of the order that tile takes.
    const QColor fg = colorArg(s, 0), bg = colorArg(s, 1);
    const qreal w = s.width, h = s.height;
    p.fillRect(QRectF(0, 0, w, h), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.19, w * 0.19);
    QPainterPath body;
    // The shoulders start and end on the bottom edge, so the figure looks cut off by the frame.
    body.moveTo(w * 0.14, h);
    body.cubicTo(w * 0.14, h * 0.66, w * 0.32, h * 0.6, w * 0.5, h * 0.6);
    body.cubicTo(w * 0.68, h * 0.6, w * 0.86, h * 0.66, w * 0.86, h);
    body.closeSubpath();
    p.drawPath(body);
}

void plus(QPainter& p, const ImageLine& s)
{
    const QColor fg = colorArg(s, 0), bg = colorArg(s, 1);
    const qreal w = s.width, h = s.height;
    p.fillRect(QRectF(0, 0, w, h), bg);
    p.setPen(QPen(fg, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
    p.setPen(Qt::NoPen);
    p.setBrush(fg);
    // Both bars are centred: 0.47 + 0.06 + 0.47 across and 0.28 + 0.44 + 0.28 along. They are
    // opaque, so the crossing has one even colour.
    p.drawRect(QRectF(w * 0.47, h * 0.28, w * 0.06, h * 0.44));
    p.drawRect(QRectF(w * 0.28, h * 0.47, w * 0.44, h * 0.06));
}

void photo(QPainter& p, const ImageLine& s)
{
    const QColor a = colorArg(s, 0), b = colorArg(s, 1);
    const int seed = textArg(s, 2).toInt();
    // The fourth argument is optional; anything other than "logo" counts as absent.
    const bool withLogo = s.args.size() > 3 && s.args.at(3) == QLatin1String("logo");
    const qreal w = s.width, h = s.height;
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(QRectF(0, 0, w, h), g);
    Lcg rnd{quint32(seed)};
    p.setPen(Qt::NoPen);
    // Larger pictures get more shapes: 750 by 1334 gives 10 + 33 = 43.
    const int count = 10 + int(w * h / 30000);
    // Each shape takes five random numbers, for its place (two), size, opacity and kind, whichever
    // kind it turns out to be. Shapes near an edge may run over it and are clipped.
    for (int i = 0; i < count; ++i) {
        const QPointF at(w * rnd.next(), h * rnd.next());
        const qreal size = qMin(w, h) * (0.04 + 0.12 * rnd.next());
        p.setBrush(QColor(255, 255, 255, 30 + int(70 * rnd.next())));
        if (rnd.next() < 0.6) p.drawPath(heartPath(at, size));
        else p.drawEllipse(at, size / 2, size / 2);
    }
    if (withLogo) {
        const qreal side = w / 4.0;
        // The logo is a quarter of the width and centred. At width 640 its side is 160 and its
        // left edge 240, and the name is written 25.6 below it.
        drawLogo(p, QRectF((w - side) / 2, h * 0.32, side, side));
        p.setPen(Qt::white);
        p.setFont(textFont(w / 16.0, true));
        p.drawText(QRectF(0, h * 0.32 + side + w * 0.04, w, w / 10.0), Qt::AlignCenter, QStringLiteral("珂维约会"));
    }
}

void tile(QPainter& p, const ImageLine& s)
{
    const QColor bg = colorArg(s, 0), fg = colorArg(s, 1);
    p.fillRect(QRectF(0, 0, s.width, s.height), bg);
    QColor soft = fg;
    // Replaces whatever alpha the colour argument had, so the hearts are always faint.
    soft.setAlpha(40);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawPath(heartPath(QPointF(s.width * 0.25, s.height * 0.25), s.width * 0.22));
    p.drawPath(heartPath(QPointF(s.width * 0.75, s.height * 0.75), s.width * 0.22));
}

void idcard(QPainter& p, const ImageLine& s)
{
    const qreal w = s.width, h = s.height;
    p.fillRect(QRectF(0, 0, w, h), QColor(0xfa, 0xfa, 0xfa));
    const QRectF card(w * 0.2, h * 0.12, w * 0.6, h * 0.76);
    p.setPen(QPen(QColor(0xe2, 0xe2, 0xe2), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfd, 0xee, 0xed));
    // The portrait runs from 64% to 92% of the card's width. That leaves 8% at the right, the same
    // margin the grey lines have at the left.
    const QRectF face(card.right() - card.width() * 0.36, card.top() + card.height() * 0.18, card.width() * 0.28,
                      card.height() * 0.58);
    p.drawRoundedRect(face, 6, 6);
    p.setBrush(kPink);
    p.drawEllipse(QPointF(face.center().x(), face.top() + face.height() * 0.38), face.width() * 0.22, face.width() * 0.22);
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. The ellipse
    // starts at 62% of the portrait's height and is 70% high, so its upper half ends at 97%,
    // inside the portrait.
    p.drawChord(
        QRectF(face.left() + face.width() * 0.12, face.top() + face.height() * 0.62, face.width() * 0.76, face.height() * 0.7), 0,
        180 * 16);
    p.setBrush(QColor(0xdd, 0xdd, 0xdd));
    // Three lines beside the portrait and the long number line under it.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(card.left() + card.width() * 0.08, card.top() + card.height() * (0.2 + i * 0.15),
                                 card.width() * 0.45, card.height() * 0.06),
                          3, 3);
    p.drawRoundedRect(
        QRectF(card.left() + card.width() * 0.08, card.top() + card.height() * 0.84, card.width() * 0.84, card.height() * 0.06),
        3, 3);
}

void banner(QPainter& p, const ImageLine& s)
{
    const qreal w = s.width, h = s.height;
    QLinearGradient g(0, 0, w, 0);
    g.setColorAt(0, QColor(0xf9, 0xc4, 0xbf));
    g.setColorAt(1, kPink);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, w, h), 8, 8);
    p.setBrush(QColor(255, 255, 255, 200));
    // The hearts are placed and sized from the height, and the right-hand ones are measured from
    // the right edge, so a wider banner only lengthens the space between them.
    p.drawPath(heartPath(QPointF(h * 0.6, h / 2), h * 0.5));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawPath(heartPath(QPointF(w - h * 0.5, h * 0.35), h * 0.3));
    p.drawPath(heartPath(QPointF(w - h * 0.9, h * 0.7), h * 0.2));
    // No words of its own: the follow-up's greeting is written over it.
}

void gradient(QPainter& p, const ImageLine& s)
{
    const QColor c = colorArg(s, 0);
    QLinearGradient g(0, 0, s.width, 0);
    QColor clear = c, mid = c;
    clear.setAlpha(0);
    // The middle half has alpha 110 whatever alpha the argument had; the outer quarters fade to
    // nothing.
    mid.setAlpha(110);
    g.setColorAt(0, clear);
    g.setColorAt(0.25, mid);
    g.setColorAt(0.75, mid);
    g.setColorAt(1, clear);
    p.fillRect(QRectF(0, 0, s.width, s.height), g);
}

void radio(QPainter& p, const ImageLine& s)
{
    const bool on = textArg(s, 0) == QLatin1String("on");
    // The inset of 1 leaves room for the outer half of the 1.5 pen, which is 0.75.
    const QRectF r(1, 1, s.width - 2, s.height - 2);
    p.setPen(QPen(on ? kPink : QColor(0xc7, 0xc7, 0xc7), 1.5));
    p.setBrush(on ? QBrush(kPink) : QBrush(Qt::white));
    p.drawEllipse(r);
    if (on) {
        QPen pen(Qt::white, s.width * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(s.width * 0.28, s.height * 0.52);
        path.lineTo(s.width * 0.44, s.height * 0.68);
        path.lineTo(s.width * 0.74, s.height * 0.36);
        p.drawPath(path);
    }
}

void dot(QPainter& p, const ImageLine& s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colorArg(s, 0));
    p.drawEllipse(QRectF(1, 1, s.width - 2, s.height - 2));
}

void glyph(QPainter& p, const ImageLine& s)
{
    drawGlyph(p, QRectF(0, 0, s.width, s.height), glyphArg(s, 1), colorArg(s, 0), qMax(s.width, s.height));
}

// A round picture's review mark: the circle's lower part a translucent band from
// `from` (a fraction of the height) down, for the white word the screen writes on it;
// the rest clear, so the picture shows through. The mark lies `lift` (a fraction of
// its height) lower than the round picture it marks: the band also keeps within that
// picture's circle, lifted by as much.
void sash(QPainter& p, const ImageLine& s)
{
    const QColor c = colorArg(s, 0);
    const auto fraction = [&s](int i) {
        bool ok = false;
        const double v = textArg(s, i).toDouble(&ok);
        // Both ends, 0 and 1, are allowed. A missing argument has already ended the program in
        // textArg.
        if (!ok || v < 0 || v > 1) fail(QStringLiteral("%1: bad fraction %2").arg(s.name, textArg(s, i)));
        return v;
    };
    const double from = fraction(1);
    const double lift = fraction(2);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, s.width, s.height));
    QPainterPath marked;
    marked.addEllipse(QRectF(0, -s.height * lift, s.width, s.height));
    QPainterPath band;
    band.addRect(QRectF(0, s.height * from, s.width, s.height * (1 - from)));
    // Only what lies in all three shapes is filled. At height 100 with `from` 0.7 and `lift` 0.1,
    // the band covers 70 to 100 but the lifted circle ends at 90, so nothing is painted below 90.
    p.fillPath(circle.intersected(marked).intersected(band), c);
}

void seal(QPainter& p, const ImageLine& s)
{
    const QColor c = colorArg(s, 0);
    const QPointF ctr(s.width / 2.0, s.height / 2.0);
    const qreal r = s.width * 0.46;
    QPainterPath star;
    // Points every 15 degrees alternate between r and 0.88 r, which gives twelve teeth with the
    // first at the top. The ring drawn later at 0.7 r stays inside the notches.
    for (int i = 0; i < 24; ++i) {
        const qreal a = qDegreesToRadians(i * 15.0 - 90.0);
        const qreal rr = (i % 2) ? r * 0.88 : r;
        const QPointF pt = ctr + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ctr, r * 0.7, r * 0.7);
    p.setPen(Qt::white);
    p.setFont(textFont(s.width * 0.36, true));
    p.drawText(QRectF(0, 0, s.width, s.height), Qt::AlignCenter, QStringLiteral("荐"));
}

void social(QPainter& p, const ImageLine& s)
{
    const QString kind = textArg(s, 0);
    const bool on = textArg(s, 1) == QLatin1String("on");
    QColor brand;
    if (kind == QLatin1String("wx")) brand = QColor(0x2d, 0xc1, 0x00);
    else if (kind == QLatin1String("qq")) brand = QColor(0x12, 0xb7, 0xf5);
    else if (kind == QLatin1String("wb")) brand = QColor(0xe6, 0x16, 0x2d);
    else fail(s.name + QStringLiteral(": unknown platform ") + kind);
    const qreal w = s.width, h = s.height;
    p.setPen(Qt::NoPen);
    // The "off" form uses one grey for all three platforms. Details painted over the white shapes
    // below repeat this same choice, so they look like holes showing the disc; change them
    // together.
    p.setBrush(on ? brand : QColor(0xbd, 0xbd, 0xbd));
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    p.setBrush(Qt::white);
    if (kind == QLatin1String("wx")) {
        // two speech bubbles
        p.drawEllipse(QRectF(w * 0.18, h * 0.26, w * 0.4, h * 0.32));
        p.drawEllipse(QRectF(w * 0.42, h * 0.42, w * 0.4, h * 0.3));
        p.setBrush(on ? brand : QColor(0xbd, 0xbd, 0xbd));
        p.drawEllipse(QPointF(w * 0.31, h * 0.4), w * 0.03, w * 0.03);
        p.drawEllipse(QPointF(w * 0.45, h * 0.4), w * 0.03, w * 0.03);
        p.drawEllipse(QPointF(w * 0.55, h * 0.56), w * 0.025, w * 0.025);
        p.drawEllipse(QPointF(w * 0.69, h * 0.56), w * 0.025, w * 0.025);
    } else if (kind == QLatin1String("qq")) {
        // a round little figure
        p.drawEllipse(QRectF(w * 0.33, h * 0.2, w * 0.34, h * 0.5));
        p.drawEllipse(QRectF(w * 0.27, h * 0.58, w * 0.46, h * 0.2));
        p.setBrush(on ? brand : QColor(0xbd, 0xbd, 0xbd));
        p.drawEllipse(QPointF(w * 0.44, h * 0.36), w * 0.03, w * 0.04);
        p.drawEllipse(QPointF(w * 0.56, h * 0.36), w * 0.03, w * 0.04);
    } else {
        // an eye-like mark
        p.drawEllipse(QRectF(w * 0.2, h * 0.34, w * 0.56, h * 0.38));
        p.setBrush(on ? brand : QColor(0xbd, 0xbd, 0xbd));
        p.drawEllipse(QPointF(w * 0.46, h * 0.54), w * 0.09, w * 0.09);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A quarter circle from three o'clock up to twelve, at the upper right.
        p.drawArc(QRectF(w * 0.56, h * 0.2, w * 0.26, h * 0.26), 0, 90 * 16);
    }
}

void roundglyph(QPainter& p, const ImageLine& s)
{
    const QColor fill = colorArg(s, 0), fg = colorArg(s, 1);
    const QRectF r(1, 1, s.width - 2, s.height - 2);
    // A fill this light would hardly show on a light background, so it gets a thin grey outline;
    // darker fills get none.
    p.setPen(fill == Qt::white || fill.lightness() > 235 ? QPen(QColor(0xe0, 0xe0, 0xe0), 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(r);
    drawGlyph(p, r, glyphArg(s, 2), fg, s.width * 0.5);
}

void bubble(QPainter& p, const ImageLine& s)
{
    // A chat bubble stretched by caps of 30 (left) and 44 (top): the tail and the top
    // corners lie in the top 44 rows, the bottom corners in the rows below the 45th,
    // and every row between the tail and the bottom corners is the same.
    const QColor fill = colorArg(s, 0);
    const bool right = textArg(s, 1) == QLatin1String("right");
    const qreal w = s.width, h = s.height, tail = 8, radius = 10;
    const bool outlined = fill.lightness() > 235;
    const qreal inset = outlined ? 0.5 : 0; // a 1-pixel outline lies on whole pixels
    QPainterPath path;
    // The body leaves 8 pixels free on the tail's side. At width 100 without an outline, a right
    // bubble's body spans 0 to 92 and its tail reaches 100.
    const QRectF body(right ? inset : tail + inset, inset, w - tail - 2 * inset, h - 2 * inset);
    path.addRoundedRect(body, radius, radius);
    QPainterPath t;
    if (right) {
        // The tail starts 1 pixel inside the body so that the two overlap and united() joins them
        // into one outline with no line between. Its rows, 12 to 24, must stay within the 44 that
        // are not stretched.
        t.moveTo(body.right() - 1, 12);
        t.lineTo(w - inset, 18);
        t.lineTo(body.right() - 1, 24);
    } else {
        t.moveTo(body.left() + 1, 12);
        t.lineTo(inset, 18);
        t.lineTo(body.left() + 1, 24);
    }
    t.closeSubpath();
    path = path.united(t);
    p.setPen(outlined ? QPen(QColor(0xe0, 0xe0, 0xe0), 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

void pill(QPainter& p, const ImageLine& s)
{
    const QRectF r(0, 0, s.width, s.height);
    const qreal rad = qMin(s.width, s.height) / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(colorArg(s, 0));
    p.drawRoundedRect(r, rad, rad);
}

void card(QPainter& p, const ImageLine& s)
{
    const bool left = textArg(s, 0) == QLatin1String("left");
    const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
    p.setPen(QPen(QColor(0xe6, 0xe6, 0xe6), 1));
    p.setBrush(Qt::white);
    // Low cards get a smaller radius: height 12 gives 4, and from height 18 on it is 6.
    const qreal radius = qMin<qreal>(6, s.height / 3.0);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(kPink);
    // The accent bar is 2 pixels wide and half the height; any word other than "left" puts it at
    // the right.
    p.drawRect(QRectF(left ? 0 : s.width - 2, s.height * 0.25, 2, s.height * 0.5));
}

void logo(QPainter& p, const ImageLine& s)
{
    drawLogo(p, QRectF(0, 0, s.width, s.height));
}

QList<ImageLine> readList(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) fail(QStringLiteral("cannot read ") + path);
    QList<ImageLine> lines;
    QTextStream in(&f);
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNo;
        // Only a leading # makes a comment, so colour arguments written with # later in a line are
        // kept.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Splitting at white space means that neither a name nor an argument can contain a space.
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (parts.size() < 4) fail(QStringLiteral("%1:%2: expected name, width, height and style").arg(path).arg(lineNo));
        ImageLine s;
        s.name = parts.at(0);
        s.width = parts.at(1).toInt();
        s.height = parts.at(2).toInt();
        s.style = parts.at(3);
        s.args = parts.mid(4);
        s.line = lineNo;
        // This also catches sizes that are not numbers, since toInt gives 0 for them.
        if (s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096)
            fail(QStringLiteral("%1:%2: bad size").arg(path).arg(lineNo));
        // Refuses names with a slash and names such as "..", which would lead out of the output
        // folder.
        if (s.name.contains(QLatin1Char('/')) || s.name.startsWith(QLatin1Char('.')))
            fail(QStringLiteral("%1:%2: bad file name").arg(path).arg(lineNo));
        lines.append(s);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and text drawing need the application object, so it comes first. It also takes Qt's
    // own options out of the arguments before they are counted.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) fail(QStringLiteral("usage: rwa_imagegen <images.txt> <output folder> <iconfont.ttf>"));

    const int fontId = QFontDatabase::addApplicationFont(args.at(3));
    const QStringList families = fontId >= 0 ? QFontDatabase::applicationFontFamilies(fontId) : QStringList();
    if (families.isEmpty()) fail(QStringLiteral("cannot load the icon font ") + args.at(3));
    g_iconFamily = families.first();

    // Keys are the exact style words of the list. A new style needs a function with this signature
    // and an entry here.
    const std::map<QString, std::function<void(QPainter&, const ImageLine&)>> styles = {
        {QStringLiteral("spinner"), spinner},
        {QStringLiteral("mark"), mark},
        {QStringLiteral("nodata"), nodata},
        {QStringLiteral("scanframe"), scanframe},
        {QStringLiteral("scanline"), scanline},
        {QStringLiteral("avatar"), avatar},
        {QStringLiteral("plus"), plus},
        {QStringLiteral("photo"), photo},
        {QStringLiteral("tile"), tile},
        {QStringLiteral("idcard"), idcard},
        {QStringLiteral("banner"), banner},
        {QStringLiteral("gradient"), gradient},
        {QStringLiteral("radio"), radio},
        {QStringLiteral("dot"), dot},
        {QStringLiteral("glyph"), glyph},
        {QStringLiteral("sash"), sash},
        {QStringLiteral("seal"), seal},
        {QStringLiteral("social"), social},
        {QStringLiteral("roundglyph"), roundglyph},
        {QStringLiteral("bubble"), bubble},
        {QStringLiteral("pill"), pill},
        {QStringLiteral("card"), card},
        {QStringLiteral("logo"), logo},
    };

    const QDir out(args.at(2));
    // Creates missing parent folders too, and succeeds if the folder already exists.
    if (!QDir().mkpath(out.absolutePath())) fail(QStringLiteral("cannot create ") + out.absolutePath());

    // A malformed line ends the program before any picture is written, but a bad style or argument
    // shows only when its entry is reached. If two entries share a name, the later picture
    // replaces the earlier.
    for (const ImageLine& s : readList(args.at(1))) {
        const auto it = styles.find(s.style);
        if (it == styles.end()) fail(QStringLiteral("%1 (line %2): unknown style %3").arg(s.name).arg(s.line).arg(s.style));
        // Only a lower-case ".jpg" ending selects JPEG; every other name is written as PNG. JPEG
        // has no transparency, so its image starts white instead of clear.
        const bool jpeg = s.name.endsWith(QLatin1String(".jpg"));
        QImage img(s.width, s.height, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        img.fill(jpeg ? Qt::white : Qt::transparent);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            it->second(p, s);
        }
        const QString file = out.filePath(s.name);
        if (!img.save(file, jpeg ? "JPG" : "PNG", jpeg ? 88 : -1)) fail(QStringLiteral("cannot write ") + file);
    }
    return 0;
}
