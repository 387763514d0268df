// A one-line label too narrow for its text ends it with "…" instead of cutting a
// glyph at its edge: it draws exactly what a label of the same look draws for the
// elided text (which fits), whatever its alignment, margin, colour or frame, in the
// app's own rows as in bare labels. Labels that fit, wrap or hold several lines draw
// their text as it is.
#include <gtest/gtest.h>

#include "features/activities/ActivityCell.h"
#include "features/activities/ActivityObj.h"
#include "features/messages/RWAChatModel.h"
#include "features/messages/apportmentCell.h"
#include "foundation/ui/NSStringRwa.h"
#include "platform/views/LabelEliding.h"
#include "platform/views/Window.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <cmath>
#include <functional>

using namespace rwa;

namespace {

const QString kLongLatin = QStringLiteral("Sunday afternoon on the river, then dinner at the harbour restaurant");
const QString kLongHan = QStringLiteral("本周六下午将在市中心的合作餐厅举办单身交友派对，欢迎报名参加");

// The label's picture.
QImage pictureOf(QLabel* label)
{
    return label->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A label that looks as `label` does, showing `text`, beside it in the same parent.
QLabel* twinOf(QLabel* label, const QString& text)
{
    auto* twin = new QLabel(text, label->parentWidget());
    twin->setTextFormat(label->textFormat());
    twin->setFont(label->font());
    twin->setPalette(label->palette());
    twin->setStyleSheet(label->styleSheet());
    twin->setAlignment(label->alignment());
    twin->setMargin(label->margin());
    twin->setIndent(label->indent());
    twin->setFrameStyle(label->frameStyle());
    twin->setGeometry(label->geometry());
    twin->show();
    return twin;
}

// What a label of that width shows of the text: the text elided at the right.
QString elided(const QLabel* label, int width)
{
    return QFontMetricsF(label->font()).elidedText(label->text(), Qt::ElideRight, width);
}

struct Case {
    const char* name;
    // Makes the label in `parent`; returns it and the width its text has.
    std::function<std::pair<QLabel*, int>(QWidget* parent)> make;
};

} // namespace

TEST(LabelEliding, ALineTooLongEndsWithAnEllipsisInsteadOfACutGlyph)
{
    const std::vector<Case> cases = {
        {"left aligned",
         [](QWidget* parent) {
             auto* l = new QLabel(kLongLatin, parent);
             l->setFont(systemFontOfSize(15));
             l->setGeometry(10, 10, 180, 24);
             return std::pair{l, 180};
         }},
        {"centred Han text in a style sheet's colour",
         [](QWidget* parent) {
             auto* l = new QLabel(kLongHan, parent);
             l->setFont(systemFontOfSize(13));
             l->setAlignment(Qt::AlignCenter);
             l->setStyleSheet(QStringLiteral("color: rgb(147,148,149);"));
             l->setGeometry(10, 40, 201, 20);
             return std::pair{l, 201};
         }},
        {"right aligned with a margin",
         [](QWidget* parent) {
             auto* l = new QLabel(kLongHan, parent);
             l->setFont(systemFontOfSize(16));
             l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
             l->setMargin(4);
             l->setGeometry(10, 70, 150, 30);
             return std::pair{l, 150 - 8};
         }},
        {"plain text format in a frame",
         [](QWidget* parent) {
             auto* l = new QLabel(kLongLatin, parent);
             l->setTextFormat(Qt::PlainText);
             l->setFont(systemFontOfSize(14));
             l->setFrameStyle(QFrame::Box | QFrame::Plain);
             l->setGeometry(10, 110, 160, 26);
             const int indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
             return std::pair{l, 160 - 2 * l->frameWidth() - indent};
         }},
        {"the messages tab's second line",
         [](QWidget* parent) {
             auto* cell = new apportmentCell(QStringLiteral("cell1"), parent);
             cell->setGeometry(0, 150, 375, 80);
             RWAChatModel row;
             row.displayname = QStringLiteral("专员小周");
             row.mainPhoto = QStringLiteral("system");
             row.message = QStringLiteral("您好，我是您的专属会员专员，有任何问题都可以随时联系我，祝您早日找到合适的另一半");
             row.date = QStringLiteral("2026-12-15 18:03:00");
             cell->sharedSneaker(row);
             cell->show();
             return std::pair{cell->goodPitLabel(), cell->goodPitLabel()->width()};
         }},
        {"the messages tab's second line, a message of several lines",
         [](QWidget* parent) {
             auto* cell = new apportmentCell(QStringLiteral("cell1"), parent);
             cell->setGeometry(0, 150, 375, 80);
             RWAChatModel row;
             row.displayname = QStringLiteral("王思琪");
             row.message = QStringLiteral("第一行\n第二行\r\n第三行很长很长很长很长很长很长很长很长很长很长很长很长");
             row.date = QStringLiteral("2026-12-15 18:03:00");
             cell->sharedSneaker(row);
             cell->show();
             return std::pair{cell->goodPitLabel(), cell->goodPitLabel()->width()};
         }},
        {"a long activity title",
         [](QWidget* parent) {
             auto* cell = new ActivityCell(ActivityCell::identifier(), parent);
             cell->setGeometry(0, 240, 375, 300);
             ActivityObj a;
             a.Title = QStringLiteral("夏日游艇派对·单身交友专场：海上日落、自助晚宴与破冰游戏，名额有限先到先得");
             a.BeginTime = QStringLiteral("2026-12-20 14:00:00");
             a.EndTime = QStringLiteral("2026-12-20 20:00:00");
             a.Price = QStringLiteral("0");
             a.Actived = QStringLiteral("1");
             cell->refresh(a, 0);
             cell->show();
             return std::pair{cell->title(), cell->title()->width()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.makeKeyAndVisible();
        auto [label, width] = c.make(&window);
        QCoreApplication::processEvents();
        ASSERT_FALSE(label->wordWrap());
        const QString full = label->text();
        ASSERT_GT(QFontMetricsF(label->font()).horizontalAdvance(full), width) << "the text is wider than the label";
        const QString shown = elided(label, width);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(LabelEliding::shownText(label), shown);
        EXPECT_EQ(label->text(), full); // the label keeps its whole text
        QLabel* twin = twinOf(label, shown);
        EXPECT_EQ(pictureOf(label), pictureOf(twin)) << "drawn unlike \"" << shown.toStdString() << "\"";
    }
}

TEST(LabelEliding, LabelsThatFitWrapOrHoldSeveralLinesShowTheirTextAsItIs)
{
    Window window;
    window.makeKeyAndVisible();
    auto* fits = new QLabel(QStringLiteral("短"), &window);
    fits->setGeometry(0, 0, 100, 20);
    auto* wraps = new QLabel(kLongHan, &window);
    wraps->setWordWrap(true);
    wraps->setGeometry(0, 30, 100, 80);
    auto* lines = new QLabel(QStringLiteral("第一行\n") + kLongHan, &window);
    lines->setGeometry(0, 120, 100, 40);
    auto* rich = new QLabel(QStringLiteral("<b>") + kLongHan + QStringLiteral("</b>"), &window);
    rich->setGeometry(0, 170, 100, 20);
    // A label as wide as its text's measured width cut to whole pixels (as an alert's
    // title is): the fraction of a pixel left over is no reason to cut the text.
    auto* measured = new QLabel(&window);
    measured->setFont(systemFontOfSize(17));
    for (const QString& candidate : {QStringLiteral("      温馨提示"), QStringLiteral("      提示"), QStringLiteral("Notice"),
                                     QStringLiteral("Reminder!"), QStringLiteral("温馨提示 Tip")}) {
        const double advance = QFontMetricsF(measured->font()).horizontalAdvance(candidate);
        if (advance != std::floor(advance)) {
            measured->setText(candidate);
            measured->setGeometry(0, 200, int(std::floor(advance)), 24);
            break;
        }
    }
    ASSERT_FALSE(measured->text().isEmpty()) << "no candidate text has a fractional width in this font";
    for (QLabel* l : {fits, wraps, lines, rich, measured}) EXPECT_EQ(LabelEliding::shownText(l), l->text());
    // A label that fits draws itself as QLabel does.
    QLabel* twin = twinOf(fits, fits->text());
    EXPECT_EQ(pictureOf(fits), pictureOf(twin));
}
