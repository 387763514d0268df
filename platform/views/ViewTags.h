#pragma once
// Views are found by their object name or by an integer tag, as screens and tests need.
#include <QString>
#include <QWidget>

namespace rwa {

void setTag(QWidget* view, int tag);
int tagOf(const QWidget* view); // 0 when none was set
// The view itself or the first descendant (depth first, in child order) with the tag.
QWidget* viewWithTag(QWidget* root, int tag);

template <class T = QWidget>
T* findView(QWidget* root, const QString& objectName)
{
    if (!root) return nullptr;
    if (root->objectName() == objectName)
        if (auto* t = qobject_cast<T*>(root)) return t;
    return root->findChild<T*>(objectName);
}

} // namespace rwa
