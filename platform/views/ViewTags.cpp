/*
 * Keeps an integer tag in a widget's dynamic property and searches a widget tree by it.
 */
#include "platform/views/ViewTags.h"

#include <QVariant>

namespace rwa {

void setTag(QWidget* view, int tag)
{
    if (view) view->setProperty("tag", tag);
}

int tagOf(const QWidget* view)
{
    if (!view) return 0;
    return view->property("tag").toInt();
}

QWidget* viewWithTag(QWidget* root, int tag)
{
    if (!root) return nullptr;
    // An untagged widget reads as 0, so a search for 0 matches it too, root included.
    if (tagOf(root) == tag) return root;
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (QWidget* found = viewWithTag(w, tag)) return found;
    }
    return nullptr;
}

} // namespace rwa
