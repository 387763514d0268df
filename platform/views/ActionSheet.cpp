/*
 * Builds a panel of buttons over a dimmed backdrop, slides it in over a window and reports the
 * chosen index. The constructor fixes the titles and their indices, showInView() attaches the
 * sheet to a window, and resizeEvent() lays it out. Button taps, backdrop taps and Escape all meet
 * in dismissWithClickedButtonIndex(), which runs the callback before the slide out;
 * finishDismiss() then hides the sheet and schedules its deletion. The flags m_shown and
 * m_dismissing are never cleared, so one object serves one showing.
 */
#include "platform/views/ActionSheet.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace rwa {

namespace {
// The pointers do not own the sheets; a sheet enters when shown and leaves in finishDismiss() or
// its destructor.
QList<QPointer<ActionSheet>>& sheets()
{
    static QList<QPointer<ActionSheet>> list;
    return list;
}
const int kTitleHeight = 44;
} // namespace

ActionSheet::ActionSheet(const QString& title, const QString& cancelTitle, const QString& destructiveTitle,
                         const QStringList& otherTitles, Callback callback)
    : QWidget(nullptr), m_title(title), m_callback(std::move(callback))
{
    setObjectName(QStringLiteral("actionSheet"));
    if (!destructiveTitle.isEmpty()) {
        // The size before the append is the new button's index. With no destructive title, two
        // others and a cancel title, the others get 0 and 1, cancel gets 2, and m_destructive
        // stays -1.
        m_destructive = int(m_titles.size());
        m_titles << destructiveTitle;
    }
    for (const QString& t : otherTitles) m_titles << t;
    if (!cancelTitle.isEmpty()) {
        m_cancel = int(m_titles.size());
        m_titles << cancelTitle;
    }
    build();
    hide();
}

ActionSheet::~ActionSheet()
{
    sheets().removeAll(QPointer<ActionSheet>(this));
    sheets().removeAll(QPointer<ActionSheet>());
}

void ActionSheet::build()
{
    m_dim = new QWidget(this);
    m_dim->setObjectName(QStringLiteral("actionSheet.dim"));
    m_dim->setAttribute(Qt::WA_StyledBackground, true);
    m_dim->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, %1);").arg(int(kDimAlpha * 255)));
    m_dim->installEventFilter(this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("actionSheet.panel"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    // The dot in the object name is escaped because a style sheet would otherwise read it as the
    // start of a class selector.
    m_panel->setStyleSheet(QStringLiteral("#actionSheet\\.panel { background: #e9e9ee; }"));

    if (!m_title.isEmpty()) {
        m_titleLabel = new QLabel(m_title, m_panel);
        m_titleLabel->setObjectName(QStringLiteral("actionSheet.title"));
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_titleLabel->setWordWrap(true);
        m_titleLabel->setTextFormat(Qt::PlainText); // a title may carry a caller's text
        m_titleLabel->setStyleSheet(QStringLiteral("background: white; color: #8f8f8f; font-size: 13px;"));
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        auto* b = new QPushButton(m_titles[i], m_panel);
        b->setObjectName(QStringLiteral("actionSheet.button.%1").arg(i));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        const QString colour = i == m_destructive ? QStringLiteral("#ff3b30") : QStringLiteral("#333333");
        b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; font-size: 17px; border: none; }"
                                        "QPushButton:pressed { background: #dddddd; }")
                             .arg(colour));
        connect(b, &QPushButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i, true); });
        m_buttons << b;
    }
}

QString ActionSheet::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles[index] : QString();
}

QPushButton* ActionSheet::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

QList<ActionSheet*> ActionSheet::visibleSheets()
{
    QList<ActionSheet*> out;
    for (const auto& s : sheets())
        if (s && s->isVisibleSheet()) out << s.data();
    return out;
}

int ActionSheet::panelHeight() const
{
    // Must agree with the steps in resizeEvent(). A title, two plain buttons and cancel give 45 +
    // 51 + 51 + 56 = 203.
    int h = m_titleLabel ? kTitleHeight + 1 : 0;
    for (int i = 0; i < m_titles.size(); ++i) h += kButtonHeight + (i == m_cancel ? kCancelGap : 1);
    return h;
}

QRectF ActionSheet::shownFrame() const
{
    const int h = panelHeight();
    return QRectF(0, height() - h, width(), h);
}

QRectF ActionSheet::hiddenFrame() const
{
    return QRectF(0, height(), width(), panelHeight());
}

void ActionSheet::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_dim->setGeometry(rect());
    int y = 0;
    const int w = width();
    if (m_titleLabel) {
        m_titleLabel->setGeometry(0, 0, w, kTitleHeight);
        y += kTitleHeight + 1;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        // The button before has already added 1, so this makes the whole gap kCancelGap: after a
        // single button ending at 50, y is 51 and cancel starts at 56.
        if (i == m_cancel) y += kCancelGap - 1;
        m_buttons[i]->setGeometry(0, y, w, kButtonHeight);
        y += kButtonHeight + 1;
    }
    // A running slide sets the panel's frame on its own ticks; placing the panel here as well
    // would make it jump.
    if (!(m_panelAnimation && m_panelAnimation->isRunning())) setFrame(m_panel, m_dismissing ? hiddenFrame() : shownFrame());
}

void ActionSheet::showInView(QWidget* view, bool animated)
{
    // A second call is ignored, even after the sheet has been dismissed.
    if (!view || m_shown) return;
    // The sheet covers the whole window the view lies in, its bars included, as a
    // phone's sheet covers the screen: nothing of the screen below takes a touch.
    QWidget* host = view->window();
    setParent(host);
    setGeometry(host->rect());
    setProperty("rwaOverlay", true);
    setProperty("rwaFillsWindow", true);
    m_shown = true;
    sheets() << QPointer<ActionSheet>(this);
    show();
    raise();
    m_dim->setGeometry(rect());
    if (!animated) {
        setFrame(m_panel, shownFrame());
        setOpacity(m_dim, 1.0);
        return;
    }
    // Showing the sheet may already have put the panel in its final place through resizeEvent().
    // It is moved below the window before the animation is made, because Animation::frame() starts
    // from where the panel then stands.
    setFrame(m_panel, hiddenFrame());
    setOpacity(m_dim, 0.0);
    m_panelAnimation = Animation::frame(m_panel, shownFrame(), kAnimationMs, AnimationCurve::EaseOut);
    m_dimAnimation = Animation::opacity(m_dim, 1.0, kAnimationMs, AnimationCurve::EaseOut);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (m_dismissing) return;
    // Set before the callback runs, so a callback that dismisses the sheet itself returns at the
    // check above and is not called twice.
    m_dismissing = true;
    QPointer<ActionSheet> self(this);
    // An index that names no button, such as -1, takes the sheet away without calling the
    // callback.
    if (index >= 0 && index < m_titles.size()) {
        emit clickedButtonAtIndex(index);
        if (m_callback) {
            // Runs from a copy, since the callback may delete the sheet and m_callback with it
            // while it is still executing.
            Callback cb = m_callback;
            cb(*this, index);
        }
    }
    if (!self) return;
    // Stopping a slide in leaves the panel where its last tick put it, so the slide out starts
    // there without a jump.
    if (m_panelAnimation) m_panelAnimation->stop();
    if (m_dimAnimation) m_dimAnimation->stop();
    // A sheet that was never shown has nothing to slide, so it finishes at once.
    if (!animated || !m_shown) {
        finishDismiss(index);
        return;
    }
    // The panel's animation alone carries the completion, so finishDismiss() runs once although
    // two animations run side by side.
    m_panelAnimation = Animation::frame(m_panel, hiddenFrame(), kAnimationMs, AnimationCurve::EaseIn, [self, index](bool) {
        if (self) self->finishDismiss(index);
    });
    m_dimAnimation = Animation::opacity(m_dim, 0.0, kAnimationMs, AnimationCurve::EaseIn);
}

bool ActionSheet::closeByEscape()
{
    // False also while the sheet is already sliding away, so that Escape is not taken by it.
    if (m_cancel < 0 || m_dismissing) return false;
    dismissWithClickedButtonIndex(m_cancel, true);
    return true;
}

void ActionSheet::finishDismiss(int index)
{
    hide();
    sheets().removeAll(QPointer<ActionSheet>(this));
    emit dismissed(index);
    // Deletion waits for the event loop because the caller may still be inside one of the sheet's
    // methods or signals.
    deleteLater();
}

bool ActionSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dim && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The choice is made on release, and only inside the backdrop, so a press dragged out of
        // the window leaves the sheet open.
        if (m_dim->rect().contains(me->position().toPoint()) && m_cancel >= 0 && !m_dismissing)
            dismissWithClickedButtonIndex(m_cancel, true);
        return true;
    }
    // Taking the press stops Qt from passing it on to the backdrop's parents.
    if (watched == m_dim && event->type() == QEvent::MouseButtonPress) return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace rwa
