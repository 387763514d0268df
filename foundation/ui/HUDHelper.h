#pragma once
// Heads-up displays over a view or the last window: a short success or error
// message with an image (gone after 1.5 s), or an activity indicator with a text
// that stays until hidden.
#include <QString>
#include <QWidget>

namespace rwa {

class HUDView;

class HUDHelper {
public:
    static void show(const QString& text, const QString& icon, QWidget* view);
    static void showSuccess(const QString& text, QWidget* view);
    static void showError(const QString& text, QWidget* view);
    static void showSuccess(const QString& text) { showSuccess(text, nullptr); }
    static void showError(const QString& text) { showError(text, nullptr); }
    static HUDView* showMessage(const QString& text, QWidget* view);
    static HUDView* showMessage(const QString& text) { return showMessage(text, nullptr); }
    static void hideHUDForView(QWidget* view);
    static void hideHUD() { hideHUDForView(nullptr); }
    // Helpers nothing calls yet, kept with the set.
    static HUDView* showMessag(const QString& text, QWidget* view);
    static void showProgress(const QString& text, QWidget* view, int afterDelayMs);
    static HUDView* showProgress(QWidget* view);
};

} // namespace rwa
