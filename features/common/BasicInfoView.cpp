/*
 * Lays out a member's facts as two headed sections of rows and closes the gaps left by empty ones.
 * The constructor creates a row for each entry of kRows; initData then fills the value labels,
 * derives row and header heights from which texts are empty, and calls layoutRows. layoutRows only
 * reads those stored heights, so it can run again on a resize without the member record. Rows,
 * icons, values and heights sit in parallel arrays indexed by tag minus kFirstTag.
 */
#include "features/common/BasicInfoView.h"

#include "foundation/models/AppState.h"
#include "foundation/models/MemberInfo.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/views/Animation.h"
#include "platform/views/ViewTags.h"

namespace rwa {

namespace {

// The names are Latin-1 object names, while the caption is UTF-8 text and must be read as such.
struct RowSpec {
    int tag;
    const char* iconName;
    const char* valueName;
    char16_t glyph;
    const char* caption;
};

// Entries must stay in tag order without gaps, because lookups use the tag as an index: tag 15 is
// entry 5. The value label named "jobPlaceLbl" holds the member number, as its caption and
// initData show.
const RowSpec kRows[] = {
    {10, "sexIconLbl", "sexLbl", 0xE61B, "性别"},
    {11, "heightIconLbl", "heightLbl", 0xE63A, "身高"},
    {12, "placeIconLbl", "placeLbl", 0xE64F, "籍贯"},
    {13, "livePlaceIconLbl", "livePlaceLbl", 0xE611, "居住地"},
    {14, "jobPlaceIconLbl", "jobPlaceLbl", 0xE6BF, "会员号"},
    {15, "incomeIconLbl", "incomeLbl", 0xE64D, "月收入"},
    {16, "educationIconLbl", "educationLbl", 0xE64E, "学历"},
    {17, "religionIconLbl", "religionLbl", 0xE652, "宗教信仰"},
    {18, "marriageIconLbl", "marriageLbl", 0xE653, "婚姻状况"},
    {19, "hasHouseIconLbl", "hasHouseLbl", 0xE656, "住房"},
    {20, "hasCarIconLbl", "hasCarLbl", 0xE64A, "购车"},
    {21, "searchRelationIconLbl", "searchRelationLbl", 0xE652, "寻找关系"},
    {22, "bodySizeIconLbl", "bodySizeLbl", 0xE654, "体型"},
    {23, "isSmokeIconLbl", "isSmokeLbl", 0xE657, "吸烟"},
    {24, "isDrinkIconLbl", "isDrinkLbl", 0xE655, "饮酒"},
    {25, "hasChildIconLbl", "hasChildLbl", 0xE609, "是否有小孩"},
    {26, "isAddChildIconLbl", "isAddChildLbl", 0xE608, "是否想要小孩"},
};

// Tags 10 to 26 give 17 rows. The loops trust this count, so kRows must have an entry for each
// tag.
constexpr int kRowCount = BasicInfoView::kLastTag - BasicInfoView::kFirstTag + 1;

QLabel* makeHeader(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(systemFontOfSize(16, true));
    l->setStyleSheet(QStringLiteral("color: #333333; padding-left: 10px;"));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A row label's text colour, set in its palette: a style sheet of its own per label
// (51 of them) would be parsed and given a style of its own each time a card is made.
void setTextColor(QLabel* label, const char* color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(QLatin1String(color)));
    label->setPalette(p);
}

} // namespace

BasicInfoView::BasicInfoView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("basicInfoView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    childView = new QWidget(this);
    childView->setObjectName(QStringLiteral("childView"));
    basetext = makeHeader(childView, QStringLiteral("basetext"), QStringLiteral("基本资料"));
    detailtext = makeHeader(childView, QStringLiteral("detailtext"), QStringLiteral("详细资料"));
    for (int i = 0; i < kRowCount; ++i) {
        const RowSpec& r = kRows[i];
        auto* row = new QWidget(childView);
        row->setObjectName(QString::fromLatin1(r.valueName) + QStringLiteral("Row"));
        auto* icon = new QLabel(row);
        icon->setObjectName(QString::fromLatin1(r.iconName));
        icon->setFont(iconFont(16));
        setTextColor(icon, "#f7aaa5");
        icon->setAlignment(Qt::AlignCenter);
        icon->setGeometry(10, 2, 20, 20);
        auto* caption = new QLabel(QString::fromUtf8(r.caption), row);
        caption->setFont(systemFontOfSize(14));
        setTextColor(caption, "#999999");
        caption->setGeometry(36, 0, 100, 24);
        auto* value = new QLabel(row);
        value->setObjectName(QString::fromLatin1(r.valueName));
        value->setTextFormat(Qt::PlainText);
        value->setFont(systemFontOfSize(14));
        setTextColor(value, "#333333");
        setTag(value, r.tag);
        m_rows[i] = row;
        m_icons[i] = icon;
        m_values[i] = value;
        // Before any data arrives each row counts as shown, so the first layout is 17 * 24 + 2 *
        // 40 = 488 high.
        m_rowHeights[i] = kRowHeight;
    }
    initControlIcon();
    layoutRows();
}

char16_t BasicInfoView::glyphForTag(int tag)
{
    // Tags outside the table give 0 rather than an index past its ends.
    if (tag < kFirstTag || tag > kLastTag) return 0;
    return kRows[tag - kFirstTag].glyph;
}

void BasicInfoView::initControlIcon()
{
    for (int i = 0; i < kRowCount; ++i) m_icons[i]->setText(glyphText(kRows[i].glyph));
}

QLabel* BasicInfoView::valueLabel(int tag) const
{
    return tag >= kFirstTag && tag <= kLastTag ? m_values[tag - kFirstTag] : nullptr;
}

QLabel* BasicInfoView::iconLabel(int tag) const
{
    return tag >= kFirstTag && tag <= kLastTag ? m_icons[tag - kFirstTag] : nullptr;
}

QWidget* BasicInfoView::rowView(int tag) const
{
    return tag >= kFirstTag && tag <= kLastTag ? m_rows[tag - kFirstTag] : nullptr;
}

void BasicInfoView::initData(const MemberInfo& constMember)
{
    MemberInfo m = constMember; // Professional() reads through a non-const getter
    // An empty province gives an empty text even when a city is set, and that hides the row.
    auto place = [](const QString& province, const QString& city) {
        return province.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(province, city);
    };
    // This row and the number row get a text for any record, so they are not hidden.
    valueLabel(10)->setText(m.Sex() ? QStringLiteral("女") : QStringLiteral("男"));
    valueLabel(11)->setText(m.Height());
    valueLabel(12)->setText(place(m.OriginProvince(), m.OriginCity()));
    valueLabel(13)->setText(place(m.ResidenceProvince(), m.ResidenceCity()));
    // `type` is read only here: set it before calling initData, since a later change has no effect
    // until the next fill. Either branch also overwrites a value in the shared AppState.
    if (type == 2) {
        const QString number = QString::number(m.MemberID());
        valueLabel(14)->setText(number);
        AppState::shared()->ToMberIDStr = number;
    } else {
        const QString number = QString::number(m.ToIDNo());
        valueLabel(14)->setText(number);
        AppState::shared()->ToIDNoStr = number;
    }
    // The order must follow tags 15 to 26 in kRows, as the loop below pairs them by position
    // alone.
    const QString details[] = {m.Income(),   m.Education(), m.Religion(),           m.Mstatus(),
                               m.HasHouse(), m.HasCar(),    m.RelationshipSearch(), m.BodySize(),
                               m.Smoking(),  m.Drink(),     m.HasChild(),           m.ChildIntention()};
    for (int i = 0; i < 12; ++i) valueLabel(kFirstDetailTag + i)->setText(details[i]);

    // Starts from zero so that filling the same view again does not add to the earlier height.
    viewHeight = 0;
    int hiddenBasic = 0, hiddenDetail = 0;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const int i = tag - kFirstTag;
        // Both branches set visibility and height, because a row hidden by the previous member may
        // have a value for this one. With 5 basic and 3 detail rows shown, viewHeight ends at 8 *
        // 24 + 2 * 40 = 272.
        if (!m_values[i]->text().isEmpty()) {
            m_rows[i]->setHidden(false);
            m_rowHeights[i] = kRowHeight;
            viewHeight += kRowHeight;
        } else {
            m_rows[i]->setHidden(true);
            m_rowHeights[i] = 0;
            (tag < kFirstDetailTag ? hiddenBasic : hiddenDetail) += 1;
        }
    }
    if (hiddenBasic == kFirstDetailTag - kFirstTag) {
        m_baseHeight = 0;
    } else {
        m_baseHeight = kHeaderHeight;
        viewHeight += kHeaderHeight;
    }
    // All 12 detail rows are empty, so the section's header goes as well and takes no height.
    if (hiddenDetail == kLastTag - kFirstDetailTag + 1) {
        m_detailHeight = 0;
        detailtext->setHidden(true);
    } else {
        m_detailHeight = kHeaderHeight;
        detailtext->setHidden(false);
        viewHeight += kHeaderHeight;
    }
    layoutRows();
}

void BasicInfoView::layoutRows()
{
    // 375 stands in while the view has no width yet.
    const int w = width() > 0 ? width() : 375;
    double y = 0;
    basetext->setGeometry(0, int(y), w, int(m_baseHeight));
    y += m_baseHeight;
    for (int i = 0; i < kRowCount; ++i) {
        // The detail header goes in just ahead of the first detail row, whether or not that row is
        // shown.
        if (kRows[i].tag == kFirstDetailTag) {
            detailtext->setGeometry(0, int(y), w, int(m_detailHeight));
            y += m_detailHeight;
        }
        // A hidden row has height 0, so the next one takes its place.
        m_rows[i]->setGeometry(0, int(y), w, int(m_rowHeights[i]));
        // The value column starts right of the caption, which ends at 136, and stops 10 short of
        // the right edge.
        m_values[i]->setGeometry(140, 0, w - 150, int(kRowHeight));
        y += m_rowHeights[i];
    }
    childView->setGeometry(0, 0, w, int(y));
    // Resizing leads back here through resizeEvent. The height does not depend on the size being
    // set, so the second pass finds it equal and stops.
    if (height() != int(y)) resize(w, int(y));
}

void BasicInfoView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutRows();
}

} // namespace rwa
