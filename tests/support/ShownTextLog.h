#pragma once
// Records the texts of the messages the member is shown (HUDs, toasts, alerts) from the
// moment it is made, as each comes on view: a message that is shown and gone again
// before the test looks at the window still counts.
#include "foundation/ui/Alert.h"
#include "foundation/ui/HUDView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace rwa::test {

class ShownTextLog : public QObject {
public:
    ShownTextLog() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownTextLog() override { QCoreApplication::instance()->removeEventFilter(this); }
    ShownTextLog(const ShownTextLog&) = delete;
    ShownTextLog& operator=(const ShownTextLog&) = delete;

    // Every text shown since the log was made or cleared, in order.
    QStringList texts() const { return m_texts; }
    void clear() { m_texts.clear(); }
    // Called with each text as it comes on view.
    std::function<void(const QString&)> onShown;

    // The text a message widget shows; none for any other widget.
    static std::optional<QString> textOf(QObject* object)
    {
        if (auto* hud = qobject_cast<HUDView*>(object)) return hud->text();
        if (auto* alert = qobject_cast<Alert*>(object))
            return (alert->titleText() + QLatin1Char(' ') + alert->messageText().value_or(QString())).trimmed();
        if (object->objectName() == QLatin1String("toastView"))
            if (auto* label = object->findChild<QLabel*>(QStringLiteral("toastLabel"))) return label->text();
        return std::nullopt;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (std::optional<QString> text = textOf(watched)) {
                m_texts << *text;
                if (onShown) onShown(*text);
            }
        return false;
    }

private:
    QStringList m_texts;
};

} // namespace rwa::test
