// The meeting time on the card of a confirmed date: the day on its first line and what
// follows the day on the second, each line starting at the label's left edge (no blank
// carried over from the reply) and each fitting the label, so nothing wraps or is cut.
#include "tests/support/ConfirmedFixture.h"

#include "features/dating/DeterDetailCell.h"
#include "features/dating/DeterDetailModel.h"

#include <QFontMetricsF>

using namespace rwa;
using namespace rwa::test;

namespace {

struct TimeCase {
    const char* name;
    QString confirmDate;
    QStringList lines; // the lines the label shows
};

} // namespace

class ConfirmedCardTimeTest : public ConfirmedFixture {};

TEST_F(ConfirmedCardTimeTest, TheMeetingTimeShowsOnTwoLinesThatStartAtTheEdge)
{
    const std::vector<TimeCase> cases = {
        {"day and hour", "2026年12月20日 19:00", {"2026年12月20日", "19:00"}},
        {"a span of days", "12月20日 19:00 至 12月21日", {"12月20日", "19:00 至 12月21日", ""}},
        {"several blanks and a wide one", QStringLiteral("12月20日 \u3000 19:00"), {"12月20日", "19:00"}},
        {"no blank after the day", "12月20日19:00", {"12月20日", "19:00"}},
        {"no day at all", "19:00", {"19:00"}},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeterDetailCell card;
        card.resize(414, 400);
        DeterDetailModel model;
        model.ConfirmDate = c.confirmDate;
        card.refreshUI(model);
        QLabel* time = card.timetitle();
        const QStringList shown = time->text().split(QLatin1Char('\n'));
        EXPECT_EQ(shown, c.lines);
        EXPECT_FALSE(time->wordWrap());
        const QFontMetricsF fm(time->font());
        int drawn = 0;
        for (const QString& line : shown) {
            if (line.isEmpty()) continue;
            ++drawn;
            EXPECT_FALSE(line.front().isSpace()) << line.toStdString();
            // The line's ink starts at the label's left edge and the line fits its width.
            EXPECT_LE(fm.horizontalAdvance(line), time->width()) << line.toStdString();
        }
        EXPECT_LE(drawn, 2);
        EXPECT_LE(drawn * fm.lineSpacing(), time->height() + 1.0);
    }
}
