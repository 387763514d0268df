#pragma once
// The count-down of a "获取验证码" button once the service has sent a code: the
// button shows "倒计时(59)" at once, one less every second down to "倒计时(01)",
// dimmed to 0.4 and deaf to taps, and 59 seconds after the start it shows its end
// title again, at full opacity and listening. Every owner of such a button calls
// smsCodeCountdown from its startTime with the points in which it differs.
//
// The count-down belongs to the button: when the button (or the screen holding
// it) goes mid-count, the count-down just stops. Two starts on one button run two
// independent counters. Ticks run on rwa::Scheduler.
#include <QPushButton>
#include <QString>

namespace rwa {

struct SmsCodeCountdownStyle {
    // "发送中..." on the button before the first count.
    bool showsSending = true;
    // The button's title once the count is over.
    QString endTitle = QStringLiteral("获取验证码");
    // The button is enabled again at the end (for owners that disabled it for the request).
    bool enablesAtEnd = false;
};

class SmsCodeCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kStartCount = 59;
    static constexpr qint64 kTickMs = 1000;
    static constexpr double kCountingAlpha = 0.4;

    // Starts a count-down on `button` (nothing without a button).
    static SmsCodeCountdown* start(QPushButton* button, const SmsCodeCountdownStyle& style = {});

    // Whether a count-down is running on `button` (its taps are ignored meanwhile).
    static bool isCounting(const QPushButton* button);
    // The title that a count of `seconds` shows: "倒计时(%.2d)".
    static QString countTitle(int seconds);

    int counter() const { return m_counter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SmsCodeCountdown(QPushButton* button, const SmsCodeCountdownStyle& style);
    void tick();
    void finish();

    QPushButton* m_button = nullptr;
    SmsCodeCountdownStyle m_style;
    int m_counter = kStartCount;
    quint64 m_timer = 0;
};

// The one call each owner's startTime makes.
inline void smsCodeCountdown(QPushButton* button, const SmsCodeCountdownStyle& style = {})
{
    SmsCodeCountdown::start(button, style);
}

} // namespace rwa
