#pragma once
// Fixture for the account and verification screens: the sample world of the
// service double on loopback, a member signed in (or not), the device kits the
// screens use replaced by their drivers, and a navigation stack on the key window.
#include "tests/support/ApiTestFixture.h"
#include "tests/support/RegistrationTestSupport.h"
#include "tests/support/ShownToasts.h"

#include "foundation/models/AppState.h"
#include "foundation/ui/HUDView.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NetworkActivity.h"
#include "platform/core/UserDefaults.h"
#include "platform/kits/ExternalUrlKitDriver.h"
#include "platform/kits/ImagePickerKitDriver.h"
#include "platform/kits/PhotoAlbumKitDriver.h"
#include "platform/views/ActionSheet.h"
#include "platform/views/NavigationController.h"
#include "servicedouble/SampleAccount.h"
#include "servicedouble/SampleData.h"
#include "servicedouble/SampleWorld.h"

#include <QLabel>
#include <QTest>
#include <set>

namespace rwa::test {

class AccountFixture : public ApiFixture {
protected:
    void SetUp() override
    {
        ApiFixture::SetUp();
        primary.loadSampleData(primary.root() + "/img");
        world = primary.sampleWorld();
        ExternalUrlKit::install(&urls);
        ImagePickerKit::install(&picker);
        PhotoAlbumKit::install(&album);
        nav = new NavigationController();
        base = new ViewController();
        nav->setViewControllers({base}, false);
        window->setRootViewController(nav);
        processEvents(2);
    }

    void TearDown() override
    {
        ApiFixture::TearDown();
        ExternalUrlKit::install(nullptr);
        ImagePickerKit::install(nullptr);
        PhotoAlbumKit::install(nullptr);
    }

    // Stores the member's session as a sign-in does.
    void signIn(long long memberId)
    {
        const auto member = world->accounts().byId(memberId);
        ASSERT_TRUE(member.has_value());
        UserDefaults::standard().setObject(QStringLiteral("MemberID"), memberId);
        UserDefaults::standard().setObject(QStringLiteral("rwaToken"), qs(member->token));
        CKHttpCommunicate::applySessionHeaders();
    }
    void signInSample() { signIn(dbl::sampleAccount().memberId); }

    std::vector<dbl::Request> requests(const std::string& path) const { return primary.requestsTo("/v5" + path); }
    size_t count(const std::string& path) const { return requests(path).size(); }
    // Waits until `path` has seen `n` requests and their replies were handled.
    bool waitRequests(const std::string& path, size_t n)
    {
        const bool ok = waitFor([&] { return count(path) >= n; });
        // The reply is in and handled once the client's activity flag is off again.
        waitFor([] { return !NetworkActivity::shared().isNetworkActivityIndicatorVisible(); }, 16000);
        settle();
        return ok;
    }
    // Lets replies arrive and be handled (the client answers on the main queue).
    void settle(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            processEvents(2);
            clock.flush();
        }
    }

    static std::string param(const dbl::Request& r, const std::string& key) { return r.param(key); }

    QStringList toastTexts() const { return rwa::test::toastTexts(window.get()); }
    bool hasToast(const QString& text) const { return toastTexts().contains(text); }
    void clearToasts()
    {
        for (QWidget* w : shownToasts(window.get())) w->hide();
    }
    // Whether a waiting HUD (activity indicator) is still up once a hiding one had the
    // time to fade. The client's own error HUDs do not count.
    bool hudShown()
    {
        clock.advance(HUDView::kFadeMs + 1);
        settle(3);
        for (HUDView* hud : HUDView::allIn(window.get()))
            if (hud->mode() == HUDView::Mode::Indeterminate && hud->isVisible()) return true;
        return false;
    }

    template <class T>
    T* find(const QString& name) const
    {
        return window->findChild<T*>(name);
    }
    template <class T>
    QList<T*> all() const
    {
        QList<T*> out;
        for (T* t : window->findChildren<T*>())
            if (t->isVisible()) out << t;
        return out;
    }

    // Taps a button of the action sheet on view.
    bool tapSheetButton(const QString& title)
    {
        const QList<ActionSheet*> sheets = ActionSheet::visibleSheets();
        if (sheets.isEmpty()) return false;
        ActionSheet* sheet = sheets.last();
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->dismissWithClickedButtonIndex(i, false);
                settle();
                return true;
            }
        }
        return false;
    }

    static QImage picture(QColor colour, int w = 320, int h = 200)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        return img;
    }

    dbl::SampleWorld* world = nullptr;
    ExternalUrlKitDriver urls;
    ImagePickerKitDriver picker;
    PhotoAlbumKitDriver album;
    NavigationController* nav = nullptr;
    ViewController* base = nullptr;
};

} // namespace rwa::test
