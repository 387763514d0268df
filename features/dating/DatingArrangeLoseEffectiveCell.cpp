/*
 * Builds a table footer row holding one centred label and turns a mouse press and release on that
 * label into a single delegate call. The table hands out a reused row or a new one, and the owner
 * then sets the delegate. The label has no click signal, so the row watches its events through a
 * filter.
 */
#include "features/dating/DatingArrangeLoseEffectiveCell.h"

#include "features/common/ArrangementActions.h"
#include "foundation/ui/IconFont.h"
#include "foundation/ui/UIColorRW.h"
#include "platform/views/Animation.h"
#include "platform/views/Window.h"

#include <QEvent>
#include <QMouseEvent>

namespace rwa {

DatingArrangeLoseEffectiveCell::DatingArrangeLoseEffectiveCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, screenBackground());
    setPalette(bg);
    const double W = Application::mainScreenSize().width();
    loseEffectiveLbl = new QLabel(contentView());
    loseEffectiveLbl->setObjectName(QStringLiteral("loseEffectiveLbl"));
    loseEffectiveLbl->setTextFormat(Qt::PlainText);
    loseEffectiveLbl->setText(QStringLiteral("查看失效的约会%1").arg(glyphText(0xE62F)));
    loseEffectiveLbl->setFont(iconTextFont(14));
    loseEffectiveLbl->setAlignment(Qt::AlignCenter);
    QPalette p = loseEffectiveLbl->palette();
    p.setColor(QPalette::WindowText, QColor(234, 163, 183));
    loseEffectiveLbl->setPalette(p);
    loseEffectiveLbl->setCursor(Qt::PointingHandCursor);
    // Margins of a fifth of the screen width on both sides centre the label: a width of 400 gives
    // x 80 and width 240.
    setFrame(loseEffectiveLbl, QRectF(W * 0.2, 10, W * 0.6, 30));
    loseEffectiveLbl->installEventFilter(this);
}

DatingArrangeLoseEffectiveCell* DatingArrangeLoseEffectiveCell::cellWithTableView(TableView& tableView)
{
    if (auto* cell = qobject_cast<DatingArrangeLoseEffectiveCell*>(tableView.dequeueReusableCell(reuseIdentifier()))) return cell;
    return new DatingArrangeLoseEffectiveCell(reuseIdentifier());
}

// The delegate is a plain interface pointer, so lifetime must be the object that owns it. Once
// that object is destroyed the guard reads null and taps do nothing; a null lifetime also silences
// them.
void DatingArrangeLoseEffectiveCell::setDelegate(DatingArrangeLoseEffectiveCellDelegate* delegate, QObject* lifetime)
{
    m_delegate = delegate;
    m_delegateLife = lifetime;
}

bool DatingArrangeLoseEffectiveCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == loseEffectiveLbl) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Qt sends the release to the label that took the press even when the pointer has left
            // it, so dragging off cancels the tap.
            const bool inside = loseEffectiveLbl->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
            const bool tapped = m_pressed && inside;
            m_pressed = false;
            if (tapped && m_delegateLife && m_delegate) m_delegate->datingArrangeLoseEffectiveInfo();
            return true;
        }
    }
    return TableViewCell::eventFilter(watched, event);
}

} // namespace rwa
