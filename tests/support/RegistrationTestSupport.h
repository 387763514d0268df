#pragma once
// Helpers of the registration tests: the toasts on a window, a request's form field,
// and the keys of a form.
#include <QLabel>
#include <QSet>
#include <QString>
#include <QWidget>
#include <map>
#include <set>
#include <string>

#include "servicedouble/ServiceDouble.h"

namespace rwa::test {

inline QStringList toastTexts(QWidget* window)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("toastView")))
        if (w->isVisible())
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("toastLabel"))) out << label->text();
    return out;
}

inline QString formOf(const dbl::Request& r, const std::string& key)
{
    return r.hasParam(key) ? QString::fromStdString(r.param(key)) : QString();
}

inline std::set<std::string> keysOf(const std::multimap<std::string, std::string>& form)
{
    std::set<std::string> keys;
    for (const auto& [k, v] : form) keys.insert(k);
    return keys;
}

} // namespace rwa::test
