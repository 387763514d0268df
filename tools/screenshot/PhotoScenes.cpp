// Scenes of the photo flow: the upload screen, the photo editor with a picked
// picture, and the upload HUD at 50 %.
#include "features/profile/PickEditUploadFlow.h"
#include "features/profile/UploadPhotoViewController.h"
#include "foundation/ui/ATNavigationController.h"
#include "platform/kits/ImagePickerKit.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Window.h"
#include "tools/screenshot/Scenes.h"

namespace {

using namespace rwa;

// Puts the upload screen on a stack above a plain root and settles before returning it, so a scene
// can call its flow straight away on a screen that is already up.
UploadPhotoViewController* uploadScreen(Window* window)
{
    NavigationController* nav = ATNavigationController::createAppNavigationController(new ViewController());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto* screen = new UploadPhotoViewController();
    nav->pushViewController(screen, false);
    shots::settle();
    return screen;
}

} // namespace

RWA_SCENE("photo.upload")
{
    uploadScreen(window);
    return window;
}

RWA_SCENE("photo.upload.editor")
{
    UploadPhotoViewController* screen = uploadScreen(window);
    screen->flow()->didFinishPickingImage(LocalImagePickerKit::samplePicture(0));
    shots::settle();
    return window;
}

RWA_SCENE("photo.upload.hud-50")
{
    UploadPhotoViewController* screen = uploadScreen(window);
    screen->flow()->hudTipWillShow(true);
    // One of two gives the 50 % of the scene's name. The HUD is asked for first, so there is
    // something for the progress to appear on.
    screen->flow()->uploadProgress(1, 2);
    // Moves the clock 20 ms beyond the HUD's fade, so the shot does not catch it half faded.
    shots::clock().advance(HUDView::kFadeMs + 20);
    shots::settle();
    return window;
}
