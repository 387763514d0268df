#pragma once
// The toasts a member has on view on a window: their texts and where they stand.
#include <gtest/gtest.h>

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace rwa::test {

// The toasts on view on `root` (a window), in the order they came.
inline QList<QWidget*> shownToasts(const QWidget* root)
{
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("toastView")))
        if (w->isVisible()) out << w;
    return out;
}

// The text a toast shows.
inline QString toastText(const QWidget* toast)
{
    auto* label = toast->findChild<QLabel*>(QStringLiteral("toastLabel"));
    return label ? label->text() : QString();
}

// The texts of the toasts on view on `root`.
inline QStringList toastTexts(const QWidget* root)
{
    QStringList out;
    for (QWidget* t : shownToasts(root)) out << toastText(t);
    return out;
}

// The top of the toast on view that shows `text`, in its window; -1 when none does.
inline double shownToastTop(const QWidget* root, const QString& text)
{
    for (QWidget* t : shownToasts(root))
        if (toastText(t) == text) return t->geometry().y();
    return -1;
}

// A toast showing `text` is on view on `root`, and every toast on view there has its
// top at `y`.
inline void expectToastsAt(const QWidget* root, const QString& text, double y)
{
    const QStringList texts = toastTexts(root);
    EXPECT_TRUE(texts.contains(text)) << "on view: " << qPrintable(texts.join(u','));
    for (QWidget* t : shownToasts(root)) EXPECT_NEAR(t->geometry().y(), y, 1.0) << qPrintable(toastText(t));
}

} // namespace rwa::test
