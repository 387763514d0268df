/*
 * Shows a sheet with a toolbar above either picker wheels or a date field, and passes the chosen
 * text to a delegate. An init method has to fill the sheet before it is shown. For wheels,
 * takeList sorts the data into one of three shapes, and the resulting flags steer column counts,
 * row titles and the result text. Turning a wheel goes through didSelectRow, which may move other
 * columns; the done button completes the result, calls the delegate and removes the sheet. While
 * shown, the sheet can lend a covered list extra bottom space, which is taken back on removal.
 */
#include "foundation/ui/ZHPickView.h"

#include "foundation/ui/PickerView.h"
#include "platform/core/Bundle.h"
#include "platform/core/ValueReading.h"
#include "platform/views/ScrollView.h"
#include "platform/views/Window.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTimeZone>
#include <algorithm>

namespace rwa {

void ZHPickViewDelegate::toobarDonBtnHaveClick(ZHPickView*, const QString&)
{}

namespace {

const QColor kLightGray(0xAA, 0xAA, 0xAA);
const QColor kDefaultTint(0x00, 0x7A, 0xFF);
const QColor kDefaultBarTint(0xF7, 0xF7, 0xF7);


// A hash has no dependable key order. Copying it into a map sorts the keys, so firstKey and
// citiesOf give the same answer each time.
QVariantMap mapOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QVariantHash) {
        QVariantMap m;
        const QVariantHash h = v.toHash();
        for (auto it = h.begin(); it != h.end(); ++it) m.insert(it.key(), it.value());
        return m;
    }
    return v.toMap();
}

// The first key in sorted order serves as the row's title: a dictionary with keys "b" and "a"
// gives "a". An empty dictionary or another kind of value gives a null string.
QString firstKey(const QVariant& v)
{
    if (!isDictionary(v)) return QString();
    const QVariantMap m = mapOf(v);
    return m.isEmpty() ? QString() : m.firstKey();
}

QString buttonStyle(const QColor& tint)
{
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 17px; padding: 0 12px; }")
        .arg(tint.name(QColor::HexArgb));
}

} // namespace

ZHPickView::ZHPickView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZHPickView"));
    setProperty("rwaOverlay", true);
    const QSize screen = Application::mainScreenSize();
    setGeometry(0, 0, screen.width(), kToolbarHeight);
    buildToolbar();
}

// Covers a sheet destroyed without remove(). After remove() this does nothing, since the scroller
// has already been forgotten.
ZHPickView::~ZHPickView()
{
    giveRoomBack();
}

void ZHPickView::buildToolbar()
{
    const QSize screen = Application::mainScreenSize();
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setAttribute(Qt::WA_StyledBackground, true);
    m_toolbar->setGeometry(0, 0, screen.width(), kToolbarHeight);
    auto* layout = new QHBoxLayout(m_toolbar);
    layout->setContentsMargins(4, 0, 4, 0);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), m_toolbar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_doneButton = new QPushButton(QStringLiteral("确定"), m_toolbar);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    for (QPushButton* b : {m_cancelButton, m_doneButton}) {
        b->setFixedHeight(kToolbarHeight);
        b->setCursor(Qt::PointingHandCursor);
    }
    layout->addWidget(m_cancelButton);
    layout->addStretch(1);
    layout->addWidget(m_doneButton);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { doneClick(); });
    setTintColor(kDefaultTint);
    setToolbarTintColor(kDefaultBarTint);
}

ZHPickView* ZHPickView::initPickviewWithPlistName(const QString& plistName, bool isHaveNavControler)
{
    m_plistName = plistName;
    const QVariant list = Bundle::propertyList(plistName);
    // The order matters here: the picker asks for its counts as soon as it is built, so the list
    // must be taken first, and placeSheet needs the picker's height. A property list that is not a
    // list counts as an empty one.
    takeList(isList(list) ? list.toList() : QVariantList());
    buildPickerView();
    placeSheet(isHaveNavControler);
    return this;
}

ZHPickView* ZHPickView::initPickviewWithArray(const QVariantList& array, bool isHaveNavControler)
{
    takeList(array);
    buildPickerView();
    placeSheet(isHaveNavControler);
    return this;
}

ZHPickView* ZHPickView::initDatePickWithDate(const QDateTime& defaulDate, DatePickerMode datePickerMode, bool isHaveNavControler)
{
    m_defaulDate = defaulDate;
    m_datePicker = new QDateTimeEdit(this);
    m_datePicker->setObjectName(QStringLiteral("datePicker"));
    m_datePicker->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    switch (datePickerMode) {
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer:
        m_datePicker->setDisplayFormat(QStringLiteral("HH:mm"));
        break;
    case DatePickerMode::Date:
        m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        break;
    case DatePickerMode::DateAndTime:
        m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        break;
    }
    // An invalid default date falls back to the current date and time.
    m_datePicker->setDateTime(defaulDate.isValid() ? defaulDate : QDateTime::currentDateTime());
    m_datePicker->setAlignment(Qt::AlignCenter);
    m_datePicker->setAttribute(Qt::WA_StyledBackground, true);
    m_datePicker->setStyleSheet(
        QStringLiteral("QDateTimeEdit { background: %1; font-size: 20px; border: none; }").arg(kLightGray.name()));
    constexpr int kDatePickerWidth = 320;
    m_datePicker->setGeometry(0, kToolbarHeight, kDatePickerWidth, PickerView::kDefaultHeight);
    // placeSheet adds this height to the toolbar's, so it has to be stored before that call.
    m_pickeviewHeight = m_datePicker->height();
    placeSheet(isHaveNavControler);
    return this;
}

void ZHPickView::setDelegate(ZHPickViewDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate interface need not be a QObject, hence the cross-cast. When it is one, its
    // destruction can be noticed later; when it is not, it must outlive the sheet or be cleared
    // with a null delegate.
    m_delegateObject = delegate ? dynamic_cast<QObject*>(delegate) : nullptr;
    m_delegateIsObject = !m_delegateObject.isNull();
}

ZHPickViewDelegate* ZHPickView::delegate() const
{
    // A delegate that was a QObject and has since been destroyed reads as null, so the stale raw
    // pointer is not handed out.
    if (m_delegateIsObject && m_delegateObject.isNull()) return nullptr;
    return m_delegate;
}

// Each recognised element sets one shape flag and clears the other two, so in a mixed list the
// last recognised element decides. The last dictionary is also kept, because its size determines
// the number of columns.
void ZHPickView::takeList(const QVariantList& list)
{
    m_plistArray = list;
    m_dicKeyArray.clear();
    for (const QVariant& element : list) {
        if (isList(element)) {
            m_isLevelArray = true;
            m_isLevelString = m_isLevelDic = false;
        } else if (isText(element)) {
            m_isLevelString = true;
            m_isLevelArray = m_isLevelDic = false;
        } else if (isDictionary(element)) {
            m_isLevelDic = true;
            m_isLevelArray = m_isLevelString = false;
            m_levelTwoDic = mapOf(element);
            m_dicKeyArray << m_levelTwoDic.keys();
        }
    }
}

void ZHPickView::buildPickerView()
{
    const QSize screen = Application::mainScreenSize();
    m_pickerView = new PickerView(this);
    // The callbacks must be in place before reloadAllComponents below, which fills the wheels
    // through them.
    m_pickerView->numberOfComponents = [this] { return numberOfComponentsInPickerView(); };
    m_pickerView->numberOfRowsInComponent = [this](int c) { return numberOfRowsInComponent(c); };
    m_pickerView->titleForRow = [this](int r, int c) { return titleForRow(r, c); };
    m_pickerView->didSelectRow = [this](int r, int c) { didSelectRow(r, c); };
    setPickViewColer(kLightGray);
    m_pickerView->setGeometry(0, kToolbarHeight, screen.width(), PickerView::kDefaultHeight);
    m_pickeviewHeight = m_pickerView->height();
    m_pickerView->reloadAllComponents();
}

void ZHPickView::placeSheet(bool isHaveNavControler)
{
    const QSize screen = Application::mainScreenSize();
    const int height = int(m_pickeviewHeight) + kToolbarHeight;
    // The sheet rests on the bottom of the screen: with a screen 800 high and a sheet of 256, the
    // top is at 544, before any lift for a navigation controller.
    int top = screen.height() - height;
    if (isHaveNavControler) top -= kNavControlerLift;
    setGeometry(0, top, screen.width(), height);
}

// ---- contents ----

int ZHPickView::numberOfComponentsInPickerView() const
{
    if (m_isLevelArray) return int(m_plistArray.size());
    if (m_isLevelString) return 1;
    // Each key stands for a pair of columns, the titles and their cities, so a dictionary with one
    // key gives two columns.
    if (m_isLevelDic) return 2 * int(m_levelTwoDic.size());
    return 0;
}

// Takes the first value, in key order, that is a list and skips the others. A row out of range, an
// element that is not a dictionary or one without a list gives no cities.
QStringList ZHPickView::citiesOf(int provinceRow) const
{
    if (provinceRow < 0 || provinceRow >= m_plistArray.size()) return {};
    const QVariant element = m_plistArray.at(provinceRow);
    if (!isDictionary(element)) return {};
    const QVariantMap m = mapOf(element);
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (!isList(it.value())) continue;
        QStringList out;
        for (const QVariant& city : it.value().toList()) out << textOf(city);
        return out;
    }
    return {};
}

int ZHPickView::numberOfRowsInComponent(int component) const
{
    if (component < 0) return 0;
    if (m_isLevelArray) {
        if (component >= m_plistArray.size()) return 0;
        const QVariant column = m_plistArray.at(component);
        return isList(column) ? int(column.toList().size()) : 0;
    }
    if (m_isLevelString) return component == 0 ? int(m_plistArray.size()) : 0;
    if (m_isLevelDic) {
        if (component % 2 == 0) return int(m_plistArray.size());
        // An odd column depends on the row selected in the column to its left, so it has to be
        // reloaded whenever that selection changes. Without a picker, row 0 is assumed.
        const int province = m_pickerView ? m_pickerView->selectedRowInComponent(component - 1) : 0;
        return int(citiesOf(province).size());
    }
    return 0;
}

QString ZHPickView::titleForRow(int row, int component) const
{
    if (row < 0 || component < 0) return QString();
    if (m_isLevelArray) {
        if (component >= m_plistArray.size()) return QString();
        // toList gives an empty list for a value that cannot be read as one, so the row check
        // below then yields no text.
        const QVariantList column = m_plistArray.at(component).toList();
        return row < column.size() ? textOf(column.at(row)) : QString();
    }
    if (m_isLevelString) return row < m_plistArray.size() ? textOf(m_plistArray.at(row)) : QString();
    if (m_isLevelDic) {
        if (component % 2 == 0) return row < m_plistArray.size() ? firstKey(m_plistArray.at(row)) : QString();
        const int province = m_pickerView ? m_pickerView->selectedRowInComponent(component - 1) : 0;
        const QStringList cities = citiesOf(province);
        return row < cities.size() ? cities.at(row) : QString(); // past the end: no text
    }
    return QString();
}

QStringList ZHPickView::columnTexts(int component) const
{
    QStringList out;
    const int rows = numberOfRowsInComponent(component);
    for (int r = 0; r < rows; ++r) out << titleForRow(r, component);
    return out;
}

QString ZHPickView::selectedText(int component) const
{
    if (!m_pickerView) return QString();
    return titleForRow(m_pickerView->selectedRowInComponent(component), component);
}

// Compares whole texts exactly: "05" does not find "5". Duplicates give the first match, and no
// match gives -1.
int ZHPickView::rowOf(const QStringList& texts, const QString& text)
{
    return int(texts.indexOf(text));
}

void ZHPickView::moveColumn(int component, int row)
{
    const int rows = numberOfRowsInComponent(component);
    // An empty column must stop here, as std::clamp needs its lower bound not to exceed its upper
    // one and would get 0 and -1.
    if (rows <= 0) return;
    // "Five rows below" can lie past the end of the column: the last row is as far as it goes.
    m_pickerView->selectRow(std::clamp(row, 0, rows - 1), component, true);
}

void ZHPickView::noteTurned(int component)
{
    if (!m_componentArray.contains(component)) m_componentArray << component;
}

// ---- the member's turns ----

void ZHPickView::didSelectRow(int row, int component)
{
    if (!m_pickerView) return;
    if (m_isTime) {
        const int year = int(readInteger(selectedText(0)));
        const int month = int(readInteger(selectedText(1)));
        const int day = int(readInteger(selectedText(2)));
        // Holds the day to the month's length: with 31 selected in February 2023, last is 28 and
        // the day column moves to row 27, its rows counting from day 1. An unreadable month gives
        // 0 and leaves the day alone.
        const int last = daysInMonth(year, month);
        if (last > 0 && day > last) moveColumn(2, last - 1);
    }
    if (m_isTure) {
        m_resultString = QString();
        noteTurned(component);
        if (component == 0) {
            // The first and last rows of column 0 pair with the same row in column 1; the others
            // pair with the row five below. With m_count at 10, row 0 moves column 1 to 0, row 9
            // to 9 and row 3 to 8.
            if (row == 0 || row == m_count - 1) moveColumn(1, row);
            else moveColumn(1, row + 5);
        } else {
            const int first = m_pickerView->selectedRowInComponent(0);
            // The other column may not stand above column 0: with column 0 at row 4, turning it to
            // row 2 sends it to row 9, while row 4 or lower down stays.
            if (first > row) moveColumn(component, first + 5);
        }
        for (int c = 0; c < numberOfComponentsInPickerView(); ++c)
            m_resultString = QStringLiteral("%1 %2").arg(m_resultString, selectedText(c));
        m_hasResult = true;
        return;
    }
    if (m_isLevelDic) {
        if (component % 2 == 0) {
            // The city column still holds the rows of the previous province, so it is reloaded and
            // put back to its first row. No result is stored here; doneClick composes it from the
            // selected rows when m_isDou is set.
            m_pickerView->reloadComponent(1);
            m_pickerView->selectRow(0, 1, true);
        }
        return;
    }
    if (m_isLevelString) {
        m_resultString = titleForRow(row, component);
        m_hasResult = true;
        return;
    }
    if (m_isLevelArray) {
        m_resultString = QString();
        noteTurned(component);
        for (int c = 0; c < numberOfComponentsInPickerView(); ++c) {
            const QString text = m_componentArray.contains(c) ? selectedText(c) : titleForRow(0, c);
            m_resultString = QStringLiteral("%1 %2").arg(m_resultString, text);
        }
        m_hasResult = true;
    }
}

// Uses the Gregorian leap rule: 2000 and 2024 give 29 days for February, 1900 and 2023 give 28. A
// month outside 1 to 12 gives 0, which the caller takes as no limit.
int ZHPickView::daysInMonth(int year, int month)
{
    switch (month) {
    case 2: {
        const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
        return leap ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

// ---- showing and preselection ----

void ZHPickView::show(const QString& value)
{
    preselect(value);
    addToKeyWindow();
}

void ZHPickView::show()
{
    addToKeyWindow();
}

void ZHPickView::preselect(const QString& value)
{
    if (!m_pickerView) return;
    // These values name no row, so the wheels keep their present positions.
    if (value.isEmpty() || value == QStringLiteral("不限") || value == QStringLiteral("---")) return;
    // A missing part or a text not found in the column leaves that column where it is, so a value
    // that matches only in part still sets the columns it can.
    auto selectFound = [this](const QStringList& parts, int index, int component) {
        if (index >= parts.size()) return;
        const int row = rowOf(columnTexts(component), parts.at(index));
        if (row >= 0) m_pickerView->selectRow(row, component, false);
    };
    if (m_isLevelArray && m_plistArray.size() == 2) {
        // Two columns expect a range written with spaced dashes: "10 - 20" selects "10" in the
        // first and "20" in the second.
        const QStringList parts = value.split(QStringLiteral(" - "));
        selectFound(parts, 0, 0);
        selectFound(parts, 1, 1);
    } else if (!m_isDou) {
        if (m_isTime) {
            // A date such as "2024-05-06" is split into three texts, each sought in its own
            // column, so the rows must be written with the same zero padding.
            const QStringList parts = value.split(QLatin1Char('-'));
            for (int c = 0; c < 3; ++c) selectFound(parts, c, c);
        } else {
            selectFound(QStringList{value}, 0, 0);
        }
    }
    if (m_isDou) {
        const QStringList parts = value.split(QLatin1Char(' '));
        int province = 0; // not found: the first province counts
        for (int r = 0; r < m_plistArray.size(); ++r) {
            if (firstKey(m_plistArray.at(r)) == parts.value(0)) {
                province = r;
                m_pickerView->selectRow(r, 0, false);
                break;
            }
        }
        // The city rows follow from the selected province, so the reload has to come after that
        // selection and before a city is chosen.
        m_pickerView->reloadComponent(1);
        if (parts.size() > 1) {
            const int city = rowOf(citiesOf(province), parts.at(1));
            if (city >= 0) m_pickerView->selectRow(city, 1, false);
        }
    }
}

void ZHPickView::addToKeyWindow()
{
    Window* window = Application::shared().keyWindow();
    if (!window) return;
    // setParent moves a widget to (0, 0) in its new parent and hides it, so the frame is saved
    // first, then restored, and the sheet is shown again.
    const QRect frame = geometry();
    setParent(window);
    setGeometry(frame);
    QWidget::show();
    raise();
    window->raiseOverlays();
    // Comes after the sheet has its place in the window, because the overlap is measured from its
    // top edge.
    makeRoomForEditedRow();
}

void ZHPickView::makeRoomForEditedRow()
{
    QWidget* row = m_editedRow;
    QWidget* window = parentWidget();
    // A scroller already noted means the room has been lent; stopping here keeps a second show
    // from adding it twice. The row must lie inside the sheet's window for its position to be
    // mapped there.
    if (!row || !window || m_roomScroller || !window->isAncestorOf(row)) return;
    ScrollView* scroller = nullptr;
    for (QWidget* w = row->parentWidget(); w && !scroller; w = w->parentWidget())
        if (auto* s = qobject_cast<ScrollView*>(w); s && s->scrollAxis() == Qt::Vertical) scroller = s;
    if (!scroller) return;
    // The distance from the sheet's top to the row's bottom, in window coordinates: a row ending
    // at 620 under a sheet starting at 544 is covered by 76. Zero or less means the row is clear
    // of the sheet.
    const double covered = row->mapTo(window, QPoint(0, row->height())).y() - geometry().top();
    if (covered <= 0) return;
    m_roomScroller = scroller;
    // The amount is remembered so that giveRoomBack subtracts exactly what was added, even if the
    // sheet's height changes meanwhile.
    m_room = height();
    QMarginsF inset = scroller->contentInset();
    inset.setBottom(inset.bottom() + m_room);
    scroller->setContentInset(inset);
    // The row moves up by what the sheet covers of it, not above the list's own top.
    const double rowTop = row->mapTo(scroller, QPoint(0, 0)).y();
    // With 76 covered but only 40 between the row and the list's top, the list scrolls by 40, so
    // the row's top stays in view.
    const double y = scroller->contentOffset().y() + std::min(covered, std::max(0.0, rowTop));
    scroller->setContentOffset(QPointF(0, std::clamp(y, scroller->minimumOffset(), scroller->maximumOffset())));
}

void ZHPickView::giveRoomBack()
{
    ScrollView* scroller = m_roomScroller;
    // Forgetting the scroller first makes a repeated call harmless to the inset, as it returns on
    // the next check.
    m_roomScroller = nullptr;
    if (!scroller) return;
    QMarginsF inset = scroller->contentInset();
    inset.setBottom(std::max(0.0, inset.bottom() - m_room));
    m_room = 0;
    scroller->setContentInset(inset);
    const double y = scroller->contentOffset().y();
    // With the inset reduced, the old offset may lie beyond the new end, so it is brought back
    // within the limits.
    scroller->setContentOffset(QPointF(0, std::clamp(y, scroller->minimumOffset(), scroller->maximumOffset())));
}

bool ZHPickView::closeByEscape()
{
    // isVisible is also false when the sheet or its window is hidden, so a sheet that is not on
    // screen reports the key as unused.
    if (!m_cancelButton || !m_cancelButton->isVisible()) return false;
    m_cancelButton->click();
    return true;
}

bool ZHPickView::pressByReturn()
{
    if (!m_doneButton || !m_doneButton->isVisible()) return false;
    m_doneButton->click();
    return true;
}

void ZHPickView::remove()
{
    giveRoomBack();
    hide();
    if (parentWidget()) setParent(nullptr);
    // remove() runs inside a click handler of one of the sheet's own buttons, so deletion waits
    // for the event loop instead of destroying the button while its signal is still being
    // delivered.
    deleteLater();
}

// ---- "确定" ----

void ZHPickView::doneClick()
{
    // Without a stored result, the text is taken from what the sheet currently shows, so pressing
    // done without turning anything still yields a value for a date, a single column or a pair of
    // columns.
    if (!m_hasResult) {
        if (m_datePicker) {
            // The date is reported in UTC: 08:00 on 2024-05-06 in a zone eight hours ahead becomes
            // "2024-05-06 00:00:00 +0000".
            const QDateTime utc = m_datePicker->dateTime().toTimeZone(QTimeZone::utc());
            m_resultString = utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
            m_hasResult = true;
        } else if (m_isLevelString) {
            m_resultString = selectedText(0);
            m_hasResult = true;
        } else if (m_isLevelArray) {
            // The leading blank matches the text that didSelectRow builds for the same columns.
            m_resultString = QStringLiteral(" %1 %2").arg(selectedText(0), selectedText(1));
            m_hasResult = true;
        }
    }
    // The delegate may delete the sheet during its callback; the guarded pointer then reads null
    // and remove() is not called on a dead object.
    QPointer<ZHPickView> self(this);
    if (ZHPickViewDelegate* d = delegate()) {
        // Replaces whatever didSelectRow stored, so the delegate gets the three selected texts
        // joined by single blanks with none in front.
        if (m_isTime) {
            m_resultString = QStringLiteral("%1 %2 %3").arg(selectedText(0), selectedText(1), selectedText(2));
            m_hasResult = true;
        }
        if (m_isDou) {
            // Without a picker both rows are -1, and the range checks turn them into an empty
            // province and city.
            const int province = m_pickerView ? m_pickerView->selectedRowInComponent(0) : -1;
            m_state = province >= 0 && province < m_plistArray.size() ? firstKey(m_plistArray.at(province)) : QString();
            const QStringList cities = citiesOf(province);
            const int cityRow = m_pickerView ? m_pickerView->selectedRowInComponent(1) : -1;
            m_city = cityRow >= 0 && cityRow < cities.size() ? cities.at(cityRow) : QString();
            m_resultString = QStringLiteral("%1 %2").arg(m_state, m_city);
            m_hasResult = true;
        }
        d->toobarDonBtnHaveClick(this, m_resultString);
    }
    if (self) remove();
}

// ---- colours ----

void ZHPickView::setPickViewColer(const QColor& color)
{
    if (!m_pickerView) return;
    // The selector matches the object name, so the background does not spread to child widgets
    // with other names.
    m_pickerView->setStyleSheet(QStringLiteral("#pickerView { background: %1; }").arg(color.name(QColor::HexArgb)));
}

void ZHPickView::setTintColor(const QColor& color)
{
    for (QPushButton* b : {m_cancelButton, m_doneButton})
        if (b) b->setStyleSheet(buttonStyle(color));
}

void ZHPickView::setToolbarTintColor(const QColor& color)
{
    if (m_toolbar) m_toolbar->setStyleSheet(QStringLiteral("#toolbar { background: %1; }").arg(color.name(QColor::HexArgb)));
}

} // namespace rwa
