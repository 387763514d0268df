#pragma once
// Fixture for the "我的" tab and its screens: the account fixture's sample world with
// the sample member signed in, the notification permission replaced by its driver,
// and helpers that click rows and pick values through the window.
#include "tests/support/AccountFixture.h"
#include "tests/support/UserInput.h"

#include "features/profile/ChImageCell.h"
#include "features/profile/ChangeImageController.h"
#include "foundation/ui/PickerView.h"
#include "foundation/ui/ZHPickView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/NotificationPermissionKitDriver.h"
#include "platform/views/TableView.h"
#include "servicedouble/SampleMine.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace rwa::test {

class MineFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        NotificationPermissionKit::install(&permission);
        signInSample();
        me = dbl::sampleAccount().memberId;
        NotificationCenter::defaultCenter().clearHistory();
    }
    void TearDown() override
    {
        AccountFixture::TearDown();
        NotificationPermissionKit::install(nullptr);
    }

    // Pushes a screen on the fixture's stack and lets its loads answer.
    template <class T>
    T* push(T* screen)
    {
        nav->pushViewController(screen, false);
        settle();
        waitIdle();
        return screen;
    }
    // Waits until no request is in flight and the replies were handled.
    void waitIdle()
    {
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 16000);
        settle();
    }
    // A tile of the album, scrolled into view.
    ChImageCell* albumTile(ChangeImageController* album, int item)
    {
        album->collectionview()->scrollToItem(item, false);
        settle(3);
        return qobject_cast<ChImageCell*>(album->collectionview()->cellForItem(item));
    }
    // A tap on a table row, at the point the member would tap it.
    void tapRow(TableView* table, const IndexPath& path)
    {
        table->scrollToRow(path, TableView::ScrollPosition::Middle, false);
        settle(3);
        TableViewCell* cell = table->cellForRow(path);
        ASSERT_NE(cell, nullptr) << path.section << "/" << path.row;
        userClick(cell);
        settle();
    }
    // The picker sheet on view.
    ZHPickView* sheet() const
    {
        for (ZHPickView* s : window->findChildren<ZHPickView*>())
            if (s->isVisible()) return s;
        return nullptr;
    }
    // Turns a column of the sheet to the row showing `text`; false when there is none.
    static bool turnTo(ZHPickView* s, int component, const QString& text)
    {
        for (int row = 0; row < s->numberOfRowsInComponent(component); ++row) {
            if (s->titleForRow(row, component) != text) continue;
            s->pickerView()->selectRow(row, component, false);
            s->didSelectRow(row, component);
            return true;
        }
        return false;
    }
    // Picks: turns each column to its text, then taps "确定".
    bool pick(const QStringList& columns)
    {
        ZHPickView* s = sheet();
        if (!s) return false;
        for (int c = 0; c < columns.size(); ++c)
            if (!turnTo(s, c, columns.at(c))) return false;
        userClick(s->doneButton());
        settle();
        return true;
    }

    // The last request to a path, and its "model" parameter as an object.
    dbl::Request last(const std::string& path) const
    {
        const auto r = requests(path);
        return r.empty() ? dbl::Request() : r.back();
    }
    static QJsonObject modelOf(const dbl::Request& r)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.param("model"))).object();
    }
    static QJsonObject object(const std::string& json)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    }
    int posted(const QString& name) const
    {
        int n = 0;
        for (const Notification& note : NotificationCenter::defaultCenter().history()) n += note.name == name;
        return n;
    }
    QStringList events() const { return kits().stats.eventLabels(); }

    NotificationPermissionKitDriver permission;
    long long me = 0;
};

} // namespace rwa::test
