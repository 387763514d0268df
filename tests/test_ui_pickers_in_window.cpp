// Pickers and the alerts over them as the member sees them in the window: every wheel
// shows whole rows inside its own frame (none cut at an edge, none over what stands
// above it), and an alert's card hides what lies under it while its backdrop dims it.
// Real screens and sheets on an offscreen key window, clicks sent to the window.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ShownWidgets.h"
#include "tests/support/UserInput.h"

#include "features/account/PhotoViewController.h"
#include "features/account/RadioViewController.h"
#include "foundation/ui/Alert.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/NetworkActivity.h"
#include "platform/views/Window.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QLayout>
#include <QPushButton>

using namespace rwa;
using namespace rwa::test;

namespace {

// Checks every wheel of `picker`: its rows on view lie whole inside the picker's frame,
// below `above` (a window y), and the chosen row sits in the middle.
void expectWholeRowsInside(PickerView* picker, int above)
{
    const QRect frame = rectInWindow(picker);
    EXPECT_GE(frame.top(), above);
    EXPECT_GT(picker->componentCount(), 0);
    for (int c = 0; c < picker->componentCount(); ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        PickerColumn* column = picker->column(c);
        const QRect shown = rectInWindow(column->viewport());
        EXPECT_TRUE(frame.contains(shown));

        for (int row = 0; row < column->count(); ++row) {
            const QRect r = rectInWindow(column->viewport(), column->visualItemRect(column->item(row)));
            if (!r.intersects(shown)) continue;
            EXPECT_TRUE(shown.contains(r)) << column->item(row)->text().toStdString() << " is cut";
        }
        if (column->selectedRow() < 0) continue;
        const QRect chosen = rectInWindow(column->viewport(), column->visualItemRect(column->item(column->selectedRow())));
        EXPECT_NEAR(chosen.center().y(), shown.center().y(), 1);
    }
}

} // namespace

class PickersInWindowTest : public ApiFixture {
protected:
    template <class T>
    T* present()
    {
        auto* vc = new T();
        root->presentViewController(vc, false);
        clock.flush();
        return vc;
    }
};

TEST_F(PickersInWindowTest, EveryWheelShowsWholeRowsInsideItsFrame)
{
    // Registration step 2's birth date, on a chosen date and on nothing chosen.
    auto* step2 = present<PhotoViewController>();
    auto* birthday = step2->view()->findChild<QWidget*>(QStringLiteral("birthdayLabel"));
    ASSERT_TRUE(birthday);
    {
        SCOPED_TRACE("birth date");
        expectWholeRowsInside(step2->datePickerView(), rectInWindow(birthday).bottom());
        step2->datePickerView()->selectRow(20, 0, false);
        step2->datePickerView()->selectRow(12, 1, false);
        step2->datePickerView()->selectRow(31, 2, false);
        expectWholeRowsInside(step2->datePickerView(), rectInWindow(birthday).bottom());
    }
    root->dismissViewControllerAnimated(false);
    clock.flush();

    // The option pages' age wheels, reached as the member reaches them: a tap on an
    // option of each list page, which is saved, and the next page follows.
    primary.on("GET", v5("/Personal/GetRegisterSetDtl"),
               dbl::Reply::json(R"([{"SetDtlKind":"3","SetDtlName":"本科"},{"SetDtlKind":"4","SetDtlName":"硕士"}])"));
    primary.on("POST", v5("/Personal/UpdateMemberBaseInfo"), dbl::Reply::json(R"({"Status":true})"));
    auto* pages = present<RadioViewController>();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE("option page " + std::to_string(page));
        ASSERT_TRUE(waitFor([&] {
            clock.flush();
            return pages->tableview()->numberOfRows(0) > 0 && pages->tableview()->cellForRow(IndexPath{0, 0});
        }));
        userClick(pages->tableview()->cellForRow(IndexPath{0, 0}));
        ASSERT_TRUE(waitFor([&] {
            clock.flush();
            return pages->index() == page + 1;
        }));
    }
    clock.advance(400);
    ASSERT_TRUE(pages->ageView()->isVisible());
    auto* question = pages->titlelabel();
    {
        SCOPED_TRACE("age wheels");
        expectWholeRowsInside(pages->ageView(), rectInWindow(question).bottom());
    }
    root->dismissViewControllerAnimated(false);
    // Whatever HUD a load left goes.
    waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); });
    processEvents(5);
    clock.advance(3000);
    ASSERT_TRUE(hudTexts().isEmpty());

    // The picker sheets over the key window: one column, a range, date columns, provinces.
    struct Sheet {
        const char* name;
        std::function<ZHPickView*()> make;
        QString value;
    };
    QStringList ages{QStringLiteral("不限")}, ages2{QString()};
    for (int a = 18; a <= 70; ++a) ages << QString::number(a), ages2 << QString::number(a);
    QStringList years, months, days;
    for (int y = 1960; y <= 2000; ++y) years << QString::number(y);
    for (int m = 1; m <= 12; ++m) months << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    for (int d = 1; d <= 31; ++d) days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
    const Sheet sheets[] = {
        {"one column",
         [] {
             return (new ZHPickView())
                 ->initPickviewWithArray(
                     {QStringLiteral("---"), QStringLiteral("大专"), QStringLiteral("本科"), QStringLiteral("硕士")}, false);
         },
         QStringLiteral("本科")},
        {"range",
         [&] {
             ZHPickView* s = (new ZHPickView())->initPickviewWithArray({QVariant(ages), QVariant(ages2)}, false);
             s->setIsTure(true);
             s->setCount(ages.size());
             return s;
         },
         QStringLiteral("25 - 30")},
        {"date columns",
         [&] {
             ZHPickView* s =
                 (new ZHPickView())->initPickviewWithArray({QVariant(years), QVariant(months), QVariant(days)}, false);
             s->setIsTime(true);
             return s;
         },
         QStringLiteral("1990-05-12")},
        {"province and city",
         [] {
             ZHPickView* s = (new ZHPickView())->initPickviewWithPlistName(QStringLiteral("city"), false);
             s->setIsDou(true);
             return s;
         },
         QString()},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        QPointer<ZHPickView> s = sheet.make();
        s->show(sheet.value);
        clock.flush();
        auto* toolbar = s->findChild<QWidget*>(QStringLiteral("toolbar"));
        ASSERT_TRUE(toolbar);
        ASSERT_TRUE(s->pickerView());
        expectWholeRowsInside(s->pickerView(), rectInWindow(toolbar).bottom());
        // The sheet lies on the window's bottom edge.
        EXPECT_EQ(rectInWindow(s).bottom(), window->height() - 1);
        QPushButton* cancel = s->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        ASSERT_TRUE(cancel);
        userClick(cancel);
        clock.flush();
        EXPECT_TRUE(s.isNull() || !s->isVisible());
    }
}

TEST_F(PickersInWindowTest, TheSexNoticeCoversTheDateWheelsOfStep2)
{
    auto* step2 = present<PhotoViewController>();
    PickerView* wheels = step2->datePickerView();
    // The member picks "男": the notice comes over the page.
    userClick(step2->manbutton());
    clock.advance(600);
    Alert* notice = shownAlert(window.get(), QStringLiteral("sexNotice"));
    ASSERT_NE(notice, nullptr);
    auto* card = notice->findChild<QWidget*>(QStringLiteral("alertView"));
    ASSERT_TRUE(card);
    const QRect cardRect = rectInWindow(card);
    const QRect wheelsRect = rectInWindow(wheels);
    ASSERT_TRUE(cardRect.intersects(wheelsRect)) << "the card lies over the wheels";

    // A click anywhere on the wheels reaches the notice, not a wheel.
    for (const QPoint at : {wheelsRect.center(), wheelsRect.topLeft() + QPoint(8, 8), wheelsRect.bottomRight() - QPoint(8, 8)}) {
        QWidget* under = window->childAt(at);
        EXPECT_TRUE(under == notice || notice->isAncestorOf(under)) << at.x() << "," << at.y();
    }

    // What the card shows does not change when the wheels under it turn.
    const QImage before = onScreen(window.get());
    for (int c = 0; c < 3; ++c) wheels->selectRow(5 + c, c, false);
    clock.flush();
    const QImage after = onScreen(window.get());
    const QRect overlap = cardRect & wheelsRect;
    EXPECT_EQ(before.copy(overlap), after.copy(overlap));
    EXPECT_NE(before.copy(wheelsRect), after.copy(wheelsRect)) << "the wheels did turn";

    // Beside the card, the wheels lie under the backdrop: dimmed, as the rest of the page.
    notice->setVisible(false);
    const QImage undimmed = onScreen(window.get());
    notice->setVisible(true);
    const double ratio = brightness(after, wheelsRect, cardRect) / brightness(undimmed, wheelsRect, cardRect);
    EXPECT_NEAR(ratio, 0.7, 0.05);

    // "确认" closes it; the wheels take clicks again.
    userClick(notice->buttons().at(0));
    clock.flush();
    EXPECT_EQ(shownAlert(window.get(), QStringLiteral("sexNotice")), nullptr);
    QWidget* under = window->childAt(wheelsRect.center());
    EXPECT_TRUE(under && wheels->isAncestorOf(under));
}
