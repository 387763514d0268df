/*
 * Runs a button through a resend wait: start() queues an immediate tick and a repeating one,
 * tick() shows the count and lowers it, and finish() restores the button. The count-down is the
 * button's child and also its event filter, so taps are swallowed while the button stays enabled.
 * A property on the button counts the running count-downs.
 */
#include "foundation/ui/SmsCodeCountdown.h"

#include "platform/core/Scheduler.h"
#include "platform/views/Animation.h"

#include <QEvent>

namespace rwa {

namespace {
const char* const kCountersProperty = "rwaSmsCountdowns";

bool isInputEvent(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}
} // namespace

SmsCodeCountdown::SmsCodeCountdown(QPushButton* button, const SmsCodeCountdownStyle& style)
    : QObject(button), m_button(button), m_style(style)
{}

SmsCodeCountdown* SmsCodeCountdown::start(QPushButton* button, const SmsCodeCountdownStyle& style)
{
    if (!button) return nullptr;
    auto* countdown = new SmsCodeCountdown(button, style);
    // A number, not a flag: with two count-downs running, the first to finish lowers it from 2 to
    // 1 and isCounting stays true.
    button->setProperty(kCountersProperty, button->property(kCountersProperty).toInt() + 1);
    button->installEventFilter(countdown);
    Scheduler& scheduler = Scheduler::shared();
    if (style.showsSending) scheduler.async([button] { button->setText(QStringLiteral("发送中...")); }, countdown);
    // The first count shows at once, then one every second.
    scheduler.async([countdown] { countdown->tick(); }, countdown);
    // The queued tick shows 59, the first timer tick 58 a second later, and the one at 58 seconds
    // 01; the tick at 59 seconds finds 0 and finishes.
    countdown->m_timer = scheduler.every(
        kTickMs, [countdown] { countdown->tick(); }, countdown);
    return countdown;
}

bool SmsCodeCountdown::isCounting(const QPushButton* button)
{
    return button && button->property(kCountersProperty).toInt() > 0;
}

QString SmsCodeCountdown::countTitle(int seconds)
{
    return QStringLiteral("倒计时(%1)").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void SmsCodeCountdown::tick()
{
    if (m_counter <= 0) {
        finish();
        return;
    }
    m_button->setText(countTitle(m_counter));
    setOpacity(m_button, kCountingAlpha);
    --m_counter;
}

void SmsCodeCountdown::finish()
{
    Scheduler::shared().cancel(m_timer);
    m_timer = 0;
    m_button->setText(m_style.endTitle);
    setOpacity(m_button, 1.0);
    if (m_style.enablesAtEnd) m_button->setEnabled(true);
    m_button->setProperty(kCountersProperty, qMax(0, m_button->property(kCountersProperty).toInt() - 1));
    m_button->removeEventFilter(this);
    // finish() runs inside this object's own tick, so deletion waits for the event loop.
    deleteLater();
}

bool SmsCodeCountdown::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event before the button sees it; paint and other events pass
    // through.
    if (watched == m_button && isInputEvent(event->type())) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace rwa
