#pragma once
// The app's bottom picker sheet: a 40-point toolbar with "取消" and "确定" above a
// list picker (one column of texts, one column per inner list, a two-column range,
// year/month/day columns, or province and city from a bundle list of one-key
// dictionaries) or a date picker, laid over the key window.
//
//   auto* sheet = (new ZHPickView())->initPickviewWithPlistName("city", false);
//   sheet->setIsDou(true);
//   sheet->setDelegate(this);
//   sheet->show(currentValueText);
//
// The sheet lies over the bottom of the screen: give it the row it edits
// (`keepVisible`) and the list that row lies in makes room and scrolls, so the row
// stays on view above the sheet while the member picks.
//
// A sheet lives for one choice: "取消", "确定" and `remove` take it off the window
// and free it, so keep it in a QPointer.
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QDateTimeEdit;
class QPushButton;

namespace rwa {

class PickerView;
class ScrollView;
class ZHPickView;

class ZHPickViewDelegate {
public:
    virtual ~ZHPickViewDelegate() = default;
    // "确定" was tapped; `resultString` is the chosen text. Optional: the default does nothing.
    virtual void toobarDonBtnHaveClick(ZHPickView* pickView, const QString& resultString);
};

class ZHPickView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarHeight = 40;
    static constexpr int kNavControlerLift = 50;

    enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

    explicit ZHPickView(QWidget* parent = nullptr);
    ~ZHPickView() override;

    // Initialisers; each returns the sheet. A property list that cannot be read gives no rows.
    ZHPickView* initPickviewWithPlistName(const QString& plistName, bool isHaveNavControler);
    ZHPickView* initPickviewWithArray(const QVariantList& array, bool isHaveNavControler);
    ZHPickView* initDatePickWithDate(const QDateTime& defaulDate, DatePickerMode datePickerMode, bool isHaveNavControler);

    void setIsTure(bool on) { m_isTure = on; }
    void setIsDou(bool on) { m_isDou = on; }
    void setIsTime(bool on) { m_isTime = on; }
    void setCount(qint64 count) { m_count = count; }
    void setDelegate(ZHPickViewDelegate* delegate);
    void setIsHaveNavControler(bool on) { m_isHaveNavControler = on; }

    bool isTure() const { return m_isTure; }
    bool isDou() const { return m_isDou; }
    bool isTime() const { return m_isTime; }
    bool isLevelArray() const { return m_isLevelArray; }
    bool isLevelString() const { return m_isLevelString; }
    bool isLevelDic() const { return m_isLevelDic; }
    bool isHaveNavControler() const { return m_isHaveNavControler; }
    qint64 count() const { return m_count; }
    ZHPickViewDelegate* delegate() const;
    QString plistName() const { return m_plistName; }
    QVariantList plistArray() const { return m_plistArray; }
    QVariantMap levelTwoDic() const { return m_levelTwoDic; }
    QWidget* toolbar() const { return m_toolbar; }
    PickerView* pickerView() const { return m_pickerView; }
    QDateTimeEdit* datePicker() const { return m_datePicker; }
    QDateTime defaulDate() const { return m_defaulDate; }
    qint64 pickeviewHeight() const { return m_pickeviewHeight; }
    QString resultString() const { return m_resultString; }
    bool hasResultString() const { return m_hasResult; }
    QList<int> componentArray() const { return m_componentArray; }
    QList<QStringList> dicKeyArray() const { return m_dicKeyArray; }
    QString state() const { return m_state; }
    QString city() const { return m_city; }

    // Preselects the displayed value, then adds the sheet to the key window.
    void show(const QString& value);
    // Adds the sheet to the key window without preselection.
    void show();
    // The row this sheet edits: once shown, the scroller the row lies in gets room under
    // its content as tall as the sheet and scrolls by what the sheet would cover of the
    // row; the room goes with the sheet.
    void keepVisible(QWidget* row) { m_editedRow = row; }
    // Takes the sheet off its window and frees it.
    void remove();
    // "确定": composes the result, hands it to the delegate, removes the sheet.
    void doneClick();

    void setPickViewColer(const QColor& color);
    void setTintColor(const QColor& color);
    void setToolbarTintColor(const QColor& color);

    // The list picker's contents and the member's turns.
    int numberOfComponentsInPickerView() const;
    int numberOfRowsInComponent(int component) const;
    QString titleForRow(int row, int component) const;
    void didSelectRow(int row, int component);

    QPushButton* cancelButton() const { return m_cancelButton; }
    // Escape on the window: the tap of "取消"; Enter: the tap of "确定".
    Q_INVOKABLE bool closeByEscape();
    Q_INVOKABLE bool pressByReturn();
    QPushButton* doneButton() const { return m_doneButton; }

    // Days in month `month` of year `year` by the Gregorian calendar (0 for a month out of range).
    static int daysInMonth(int year, int month);

private:
    void buildToolbar();
    void takeList(const QVariantList& list);
    void buildPickerView();
    void placeSheet(bool isHaveNavControler);
    void preselect(const QString& value);
    void addToKeyWindow();
    void makeRoomForEditedRow();
    void giveRoomBack();
    void noteTurned(int component);
    QString selectedText(int component) const;
    QStringList citiesOf(int provinceRow) const;
    QStringList columnTexts(int component) const;
    static int rowOf(const QStringList& texts, const QString& text);
    // Moves a column to a row, kept within the rows it has.
    void moveColumn(int component, int row);

    bool m_isTure = false;
    bool m_isDou = false;
    bool m_isTime = false;
    bool m_isLevelArray = false;
    bool m_isLevelString = false;
    bool m_isLevelDic = false;
    bool m_isHaveNavControler = false;
    qint64 m_count = 0;
    ZHPickViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // set when the delegate is a QObject: held weakly
    bool m_delegateIsObject = false;
    QString m_plistName;
    QVariantList m_plistArray;
    QVariantMap m_levelTwoDic;
    QWidget* m_toolbar = nullptr;
    PickerView* m_pickerView = nullptr;
    QDateTimeEdit* m_datePicker = nullptr;
    QDateTime m_defaulDate;
    qint64 m_pickeviewHeight = 0;
    QString m_resultString;
    bool m_hasResult = false;
    QList<int> m_componentArray;
    QList<QStringList> m_dicKeyArray;
    QString m_state;
    QString m_city;
    QPushButton* m_cancelButton = nullptr;
    QPointer<QWidget> m_editedRow;
    QPointer<ScrollView> m_roomScroller; // the scroller that got room for the edited row
    double m_room = 0;
    QPushButton* m_doneButton = nullptr;
};

} // namespace rwa
