/*
 * Looks an icon name up in a constant table and keeps the glyph and colour it finds in the one
 * shared object. A lookup scans the rows in order, writes both result fields on a match and
 * returns the same object, so that the call and the reads can be chained. Since every caller
 * shares those two fields, a result lasts only until the next successful lookup. The static
 * functions give out the table itself and do not touch the fields.
 */
#include "foundation/ui/IconAndColor.h"

#include <iterator>

namespace rwa {

namespace {

// clang-format off
const IconAndColor::Entry kTable[] = {
    {"icon-travel",         0xE69E,  50,  50,  50},
    {"icon-watchTv",        0xE69F, 179, 132, 175},
    {"icon-music",          0xE6A0, 144, 159, 102},
    {"icon-shoot",          0xE6A1, 182, 182, 218},
    {"icon-online-game",    0xE6A2, 197, 131, 177},
    {"icon-electronics",    0xE6A3, 127, 181, 119},
    {"icon-play-chess",     0xE6A4, 173,  75, 110},
    {"icon-ktv",            0xE6A5,  84, 145, 172},
    {"icon-bar",            0xE6A6, 129, 149,  67},
    {"icon-drinking",       0xE6A7, 199, 127, 141},
    {"icon-tea",            0xE68C, 156, 153, 184},
    {"icon-food",           0xE68D, 194, 179, 162},
    {"icon-violin",         0xE68E, 216, 182, 207},
    {"icon-pet",            0xE68F, 132, 129, 100},
    {"icon-writing",        0xE690, 177, 219, 194},
    {"icon-handwriting",    0xE691, 188, 178, 158},
    {"icon-cooking",        0xE692, 168, 190, 129},
    {"icon-shopping",       0xE693, 120,  96, 175},
    {"icon-mrhz",           0xE694, 186, 184, 179},
    {"icon-car",            0xE695, 197, 197, 223},
    // Collecting has a colour of its own: an antique bronze, unlike any other row.
    {"icon-collecting",     0xE696, 191, 143,  92},
    {"icon-financial",      0xE697, 115,  98,  80},
    {"icon-camping",        0xE698, 120, 133,  99},
    {"icon-gallery",        0xE699,  98,  66,  96},
    {"icon-songdance",      0xE69A, 123,  99, 147},
    {"icon-artist-program", 0xE69B, 177, 212, 201},
    {"icon-hand-drawn",     0xE69C, 105, 105, 105},
    {"icon-football",       0xE679, 164, 187, 150},
    {"icon-basketball",     0xE67B, 175, 100, 122},
    {"icon-tennis",         0xE67C, 187, 154, 181},
    {"icon-badminton",      0xE67D, 130, 172, 115},
    {"icon-pingong",        0xE67E, 177, 111, 120},
    {"icon-golf",           0xE67F, 173, 166,  66},
    {"icon-volleyball",     0xE67A, 137, 137, 137},
    {"icon-billiards",      0xE680, 136,  91, 135},
    {"icon-bowling",        0xE681,  50,  50,  50},
    {"icon-bicycle",        0xE682,  83,  96, 104},
    {"icon-fastWalk",       0xE61C, 165, 184, 141},
    {"icon-hiking",         0xE683, 108, 174,  92},
    {"icon-run",            0xE684, 185, 151, 126},
    {"icon-clime",          0xE685, 120, 141, 166},
    {"icon-panyan",         0xE640, 116, 137, 163},
    {"icon-swimming",       0xE686, 156, 166, 155},
    {"icon-yoga",           0xE687, 196, 172, 135},
    {"icon-dance",          0xE688, 156, 185, 135},
    {"icon-taiquandao",     0xE6AB, 111, 179, 149},
    {"icon-jianmeicao",     0xE63F,  94, 129,  94},
    {"icon-fitness",        0xE68B, 128, 128, 128},
};
// clang-format on

} // namespace

IconAndColor& IconAndColor::sharedManager()
{
    static IconAndColor instance; // created once, safely from any thread
    return instance;
}

// The result is state of the shared object, not a value of its own. Looking up "icon-tea" leaves
// U+E68C and (156, 153, 184); a later "icon-bar" changes the same fields to U+E6A6 and (129, 149,
// 67), also for whoever still holds the first reference. Copy the text and colour out before the
// next lookup.
IconAndColor& IconAndColor::getIconAndColor(const QString& iconName)
{
    // If no row has matched since the program started, the text is still null and the colour
    // invalid.
    for (const Entry& e : kTable) {
        if (iconName == QLatin1String(e.name)) {
            m_iconText = QString(QChar(e.glyph));
            m_iconColor = QColor(e.red, e.green, e.blue);
            break;
        }
    }
    return *this;
}

// `count` may be null when the caller does not need it. The rows are static constants, so the
// pointer stays valid and must not be freed.
const IconAndColor::Entry* IconAndColor::table(int* count)
{
    if (count) *count = int(std::size(kTable));
    return kTable;
}

// Builds a new list on each call; entry i is the name of row i of table().
QStringList IconAndColor::iconNames()
{
    QStringList names;
    for (const Entry& e : kTable) names << QLatin1String(e.name);
    return names;
}

} // namespace rwa
