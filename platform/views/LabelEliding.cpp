#include "platform/views/LabelEliding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace rwa::LabelEliding {

namespace {

// QFrame draws its frame (a style sheet's border, say) in a protected function.
struct FrameDrawing : QFrame {
    using QFrame::drawFrame;
};

// A label drawn by QLabel's own text painting with a one-line plain text: the labels
// whose text this can draw in the label's place. Subclasses may paint in their own
// way and are left alone.
bool drawsOneLinePlainText(const QLabel* l)
{
    if (l->metaObject() != &QLabel::staticMetaObject) return false;
    if (l->wordWrap() || l->buddy() || !l->pixmap().isNull() || !l->picture().isNull()) return false;
#if QT_CONFIG(movie)
    if (l->movie()) return false;
#endif
    const QString text = l->text();
    if (text.isEmpty()) return false;
    switch (l->textFormat()) {
    case Qt::PlainText:
        break;
    case Qt::AutoText:
        if (Qt::mightBeRichText(text)) return false;
        break;
    default:
        return false;
    }
    if (l->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)) return false;
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
    return true;
}

// Where QLabel lays its text out: the contents less the margin, less the indent on the
// sides the text is aligned to (half an "x" when the label has a frame and no indent).
QRect textRect(const QLabel* l, Qt::Alignment align)
{
    const int margin = l->margin();
    QRect r = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth()) indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        if (align & Qt::AlignLeft) r.setLeft(r.left() + indent);
        if (align & Qt::AlignRight) r.setRight(r.right() - indent);
        if (align & Qt::AlignTop) r.setTop(r.top() + indent);
        if (align & Qt::AlignBottom) r.setBottom(r.bottom() - indent);
    }
    return r;
}

Qt::Alignment alignmentOf(const QLabel* l)
{
    const Qt::LayoutDirection direction = l->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return QStyle::visualAlignment(direction, l->alignment());
}

class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || !drawsOneLinePlainText(label)) return false;
        const QString shown = shownText(label);
        if (shown == label->text()) return false; // it fits: the label draws itself
        QPainter p(label);
        (label->*(&FrameDrawing::drawFrame))(&p);
        const Qt::Alignment align = alignmentOf(label);
        QStyleOption opt;
        opt.initFrom(label);
        const int flags = int(align) | (label->text().isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        label->style()->drawItemText(&p, textRect(label, align), flags, opt.palette, label->isEnabled(), shown,
                                     label->foregroundRole());
        return true;
    }
};

} // namespace

void install()
{
    static Watcher* watcher = nullptr;
    if (watcher || !QCoreApplication::instance()) return;
    watcher = new Watcher();
    watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

QString shownText(const QLabel* label)
{
    if (!label) return {};
    const QString text = label->text();
    if (!drawsOneLinePlainText(label)) return text;
    const QRect r = textRect(label, alignmentOf(label));
    const QFontMetricsF metrics(label->font());
    // A frame set from a measured width in fractional points is whole pixels wide; a
    // text wider than its label by less than a pixel still shows whole.
    if (metrics.horizontalAdvance(text) < r.width() + 1.0) return text;
    return metrics.elidedText(text, Qt::ElideRight, r.width());
}

} // namespace rwa::LabelEliding
