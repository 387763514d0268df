#pragma once
// Showing the photo editor from a screen of the app: pushed on the screen's navigation
// stack (presented when it has none), with the app's white back item in its bar, which
// cancels the edit as "取消" does (the receiver closes the editor).
namespace rwa {

class PhotoEditorViewController;
class ViewController;

void showPhotoEditor(ViewController* screen, PhotoEditorViewController* editor);

} // namespace rwa
