/*
 * Builds the shortcut cell and places its parts by hand. The constructor makes one button per row
 * of a static table and hands icons and marks out through public fields, which the owner of the
 * cell fills or shows. Clicks on the buttons and taps on the round picture both end in report(),
 * which passes a tag to the delegate. Geometry is worked out in resizeEvent(), and its first run
 * also gives the cell its height.
 */
#include "features/profile/MineHeaderCell.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/RWImageView.h"
#include "foundation/ui/UIViewPS.h"
#include "platform/core/Bundle.h"
#include "platform/views/ViewTags.h"

namespace rwa {

namespace {

// One button of the grid. The position of a row in kShortcuts matters as much as its contents.
struct Shortcut {
    int tag;
    const char* name;
    char16_t glyph;
    const char* title;
    const char* colour;
};

// The index here picks the place in the grid (three to a row), the icon field and, for the first
// five, the mark. A row moved here must move in the constructor's `icons`, `marks` and `markNames`
// arrays too, or an icon or mark lands on the wrong button.
const Shortcut kShortcuts[6] = {
    {101, "fileShortcut", 0xE709, "我的档案", "#f7aaa5"},    {102, "photoShortcut", 0xE70D, "我的相册", "#46adf6"},
    {103, "mateShortcut", 0xE711, "择偶条件", "#e72433"},    {104, "userShortcut", 0xE707, "实名认证", "#5ac55d"},
    {105, "privacyShortcut", 0xE713, "手机认证", "#eaab5a"}, {106, "setShortcut", 0xE706, "设置", "#758af3"},
};

// Mouse events pass through the mark, so a press on it still reaches the button beneath. The size
// is fixed here because the constructor derives the corner radius from it.
QLabel* markLabel(QWidget* parent, int tag, const char* name)
{
    auto* mark = new QLabel(parent);
    mark->setObjectName(QString::fromLatin1(name));
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setStyleSheet(QStringLiteral("background: #ff3b30;"));
    mark->resize(8, 8);
    setTag(mark, tag);
    return mark;
}

} // namespace

MineHeaderCell::MineHeaderCell(const QString& reuseIdentifier) : TableViewCell(reuseIdentifier)
{
    setObjectName(QStringLiteral("MineHeaderCell"));
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    // This grey shows through the one-pixel gaps that resizeEvent() leaves between the white
    // buttons, and so draws the grid lines.
    p.setColor(QPalette::Window, QColor(235, 235, 235));
    content->setPalette(p);

    mineImage = new RWImageView(content);
    mineImage->setObjectName(QStringLiteral("mineImage"));
    mineImage->setContentMode(RWImageView::ScaleAspectFill);
    mineImage->setImage(Bundle::image(QStringLiteral("mine.png")));
    mineImage->setUserInteractionEnabled(false);
    mineImage->resize(mineImage->width(), int(kStripHeight));

    headerImage = new RWImageView(content);
    headerImage->setObjectName(QStringLiteral("headerImage"));
    headerImage->setContentMode(RWImageView::ScaleAspectFill);
    headerImage->setImage(Bundle::image(QStringLiteral("noavatar_middle.png")));
    setTag(headerImage, 107);
    // The tag is read from the view at the tap, so the picture reports 107 by the same path as the
    // buttons.
    headerImage->addTarget(this, [this](RWImageView* v) { report(tagOf(v)); });

    fileModify = new QLabel(content);
    fileModify->setObjectName(QStringLiteral("fileModify"));
    fileModify->setTextFormat(Qt::PlainText);
    fileModify->setFont(systemFontOfSize(13));
    fileModify->setStyleSheet(QStringLiteral("color: white;"));
    fileModify->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Addresses of the public fields, so that the loop can fill them by index.
    QLabel** icons[6] = {&fileIcon, &photoIcon, &mateIcon, &userIcon, &privacyIcon, &setIcon};
    QLabel** marks[5] = {&MemberProfileStatus, &PtotoStatus, &MateStatus, &IDCardStatus, &PhoneVerifyStatus};
    const char* markNames[5] = {"MemberProfileStatus", "PtotoStatus", "MateStatus", "IDCardStatus", "PhoneVerifyStatus"};
    for (int k = 0; k < 6; ++k) {
        const Shortcut& s = kShortcuts[k];
        auto* b = new QPushButton(content);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"
                                        "QPushButton:pressed { background: rgb(245,245,245); }"));
        setTag(b, s.tag);
        auto* icon = new QLabel(glyphText(s.glyph), b);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setFont(iconFont(28));
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(s.colour)));
        *icons[k] = icon;
        auto* title = new QLabel(QString::fromUtf8(s.title), b);
        title->setObjectName(QStringLiteral("title"));
        title->setFont(systemFontOfSize(13));
        title->setAlignment(Qt::AlignCenter);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        title->setStyleSheet(QStringLiteral("color: rgb(80,80,80);"));
        if (k < 5) {
            // Tags run from 201 for k = 0 to 205 for k = 4; the sixth button gets no mark.
            QLabel* mark = markLabel(b, 201 + k, markNames[k]);
            *marks[k] = mark;
        }
        const int tag = s.tag;
        connect(b, &QPushButton::clicked, this, [this, tag] { report(tag); });
        m_shortcuts[k] = b;
    }
    // The marks are round and start hidden.
    for (QLabel** m : marks) {
        // An 8 by 8 mark gets a radius of 4. Later layout passes move the marks but do not resize
        // them, so this is done once.
        ps::setLayerWithCr(*m, (*m)->width() / 2.0);
        (*m)->hide();
    }
}

// Searches the six buttons only: 107, the picture's tag, gives null, as does any unknown tag.
QPushButton* MineHeaderCell::shortcut(int tag) const
{
    for (QPushButton* b : m_shortcuts)
        if (b && tagOf(b) == tag) return b;
    return nullptr;
}

// The delegate is a bare pointer that this cell does not own; while it is null, taps are dropped.
void MineHeaderCell::report(int tag)
{
    if (delegate) delegate->inputString(tag);
}

void MineHeaderCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    const double W = width();
    mineImage->setGeometry(QRectF(0, 0, W, kStripHeight).toRect());
    headerImage->setGeometry(10, 4, 21, 21);
    ps::setLayerWithCr(headerImage, headerImage->width() / 2.0);
    fileModify->setGeometry(QRectF(38, 0, W - 48, kStripHeight).toRect());
    const double cellW = W / 3.0;
    // Two rows and the line between them share the height: (177 - 1) / 2 = 88 each.
    const double cellH = (kShortcutsHeight - 1) / 2.0;
    for (int k = 0; k < 6; ++k) {
        QPushButton* b = m_shortcuts[k];
        const int row = k / 3, col = k % 3;
        // With W = 375 a column is 125 wide. For k = 4 (row 1, column 1) x is 125, y is 29 + 1 +
        // 89 = 119 and the width is 124, one pixel being left for the line on the right.
        b->setGeometry(QRectF(col * cellW, kStripHeight + 1 + row * (cellH + 1), cellW - (col < 2 ? 1 : 0), cellH).toRect());
        if (auto* icon = b->findChild<QLabel*>(QStringLiteral("icon"))) icon->setGeometry(0, 14, b->width(), 36);
        if (auto* title = b->findChild<QLabel*>(QStringLiteral("title"))) title->setGeometry(0, 54, b->width(), 20);
        if (k < 5) {
            QLabel* marks[5] = {MemberProfileStatus, PtotoStatus, MateStatus, IDCardStatus, PhoneVerifyStatus};
            // Sits to the right of the centred glyph: on a button 124 wide, x is 62 + 16 = 78.
            marks[k]->move(b->width() / 2 + 16, 14);
        }
    }
    // The first layout pass sets the cell's height from the strip.
    if (i == 0) {
        // Raised before setHeight(), because that call can bring on another resize event, which
        // must not enter this branch again. The height becomes 29 + 177 = 206.
        i = 1;
        ps::setHeight(this, ps::height(mineImage) + kShortcutsHeight);
    }
}

} // namespace rwa
