#include "foundation/ui/PhotoEditorShowing.h"

#include "foundation/ui/RWUIFactory.h"
#include "platform/kits/PhotoEditKit.h"
#include "platform/views/NavigationController.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

void showPhotoEditor(ViewController* screen, PhotoEditorViewController* editor)
{
    if (!screen || !editor) return;
    QPointer<PhotoEditorViewController> e(editor);
    QPushButton* back = RWUIFactory::createBackBarButtonItemWithTarget(editor, [e] {
        if (e) e->cancel(false);
    });
    // The bar owns the item once it shows it; an item no bar took goes with the editor.
    QPointer<QPushButton> item(back);
    QObject::connect(editor, &QObject::destroyed, [item] {
        if (item && !item->parent()) delete item.data();
    });
    NavigationController::itemFor(editor).leftItem = back;
    if (NavigationController* nav = screen->navigationController()) nav->pushViewController(editor, false);
    else screen->presentViewController(editor, false);
}

} // namespace rwa
