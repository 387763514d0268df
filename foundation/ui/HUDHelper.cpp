/*
 * Puts a ready-made HUDView on a host and starts it. The show functions pick a host, build the HUD
 * as its child, set its look and only then fade it in. Those that return nothing also schedule the
 * fade-out; those that return a HUDView leave it up until it is hidden through hideHUDForView or
 * the pointer. The HUD deletes itself after hiding, so a kept pointer must not be used past that.
 */
#include "foundation/ui/HUDHelper.h"

#include "foundation/ui/HUDView.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

namespace rwa {

namespace {
constexpr qint64 kShortHUDMs = 1500; // success and error messages
constexpr int kProgressOffset = -49; // the progress HUDs sit this far above the centre

// The view a HUD goes on: the given one, or else the application's last window.
QWidget* hostFor(QWidget* view)
{
    if (view) return view;
    return Application::shared().lastWindow();
}

HUDView* makeHUD(QWidget* host, HUDView::Mode mode, const QString& text)
{
    auto* hud = new HUDView(host);
    hud->setMode(mode);
    hud->setText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    return hud;
}
} // namespace

void HUDHelper::show(const QString& text, const QString& icon, QWidget* view)
{
    QWidget* host = hostFor(view);
    if (!host) return;
    HUDView* hud = makeHUD(host, HUDView::Mode::CustomView, text);
    hud->setIconName(icon);
    hud->showAnimated(true);
    // Must follow showAnimated, which cancels a pending hide. The delay counts from now: the
    // fade-out starts at 1500 ms and takes another 300 ms.
    hud->hideAfter(kShortHUDMs, true);
}

void HUDHelper::showSuccess(const QString& text, QWidget* view)
{
    show(text, QStringLiteral("success.png"), view);
}

void HUDHelper::showError(const QString& text, QWidget* view)
{
    show(text, QStringLiteral("error.png"), view);
}

HUDView* HUDHelper::showMessage(const QString& text, QWidget* view)
{
    QWidget* host = hostFor(view);
    if (!host) return nullptr;
    HUDView* hud = makeHUD(host, HUDView::Mode::Indeterminate, text);
    hud->setDimBackground(true);
    hud->showAnimated(true);
    return hud;
}

void HUDHelper::hideHUDForView(QWidget* view)
{
    // Hides one HUD per call and skips those already fading out, so two stacked HUDs need two
    // calls. Pass the view the HUD was shown on: its direct children are searched.
    if (HUDView* hud = HUDView::topmostIn(hostFor(view))) hud->hideAnimated(true);
}

HUDView* HUDHelper::showMessag(const QString& text, QWidget* view)
{
    QWidget* host = view ? view : static_cast<QWidget*>(Application::shared().keyWindow());
    if (!host) return nullptr;
    HUDView* hud = makeHUD(host, HUDView::Mode::Indeterminate, text);
    hud->setDimBackground(true);
    hud->showAnimated(true);
    return hud;
}

void HUDHelper::showProgress(const QString& text, QWidget* view, int afterDelayMs)
{
    QWidget* host = hostFor(view);
    if (!host) return;
    HUDView* hud = makeHUD(host, HUDView::Mode::Text, text);
    hud->setYOffset(kProgressOffset);
    hud->showAnimated(true);
    // A negative delay counts as 0.
    hud->hideAfter(std::max(0, afterDelayMs), true);
}

HUDView* HUDHelper::showProgress(QWidget* view)
{
    QWidget* host = hostFor(view);
    if (!host) return nullptr;
    HUDView* hud = makeHUD(host, HUDView::Mode::Indeterminate, QString());
    hud->setYOffset(kProgressOffset);
    hud->showAnimated(true);
    return hud;
}

} // namespace rwa
