#include "features/messages/MyLable.h"

#include "platform/views/PopupMenu.h"
#include "platform/views/ScrollView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace rwa {

MyLable::MyLable(QWidget* parent) : WrappedLabel(parent)
{
    setObjectName(QStringLiteral("messageLable"));
    setTextFormat(Qt::PlainText); // the service's text is shown as it is
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

MyLable::~MyLable()
{
    cancelPress();
}

void MyLable::cancelPress()
{
    if (m_press) Scheduler::shared().cancel(m_press);
    m_press = 0;
}

void MyLable::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(e);
        return;
    }
    cancelPress();
    m_press = Scheduler::shared().after(
        kPressMs,
        [this] {
            m_press = 0;
            showCopyMenu();
        },
        this);
    e->accept();
}

void MyLable::mouseReleaseEvent(QMouseEvent* e)
{
    cancelPress(); // released before the second: no menu
    QLabel::mouseReleaseEvent(e);
}

void MyLable::contextMenuEvent(QContextMenuEvent* e)
{
    showCopyMenu();
    e->accept();
}

PopupMenu* MyLable::showCopyMenu()
{
    setFocus(Qt::OtherFocusReason);
    // The menu points at the whole bubble (the label's parent) from above or below,
    // never over it, and stays within the part of the list that shows.
    QWidget* bubble = parentWidget() ? parentWidget() : this;
    QWidget* list = nullptr;
    for (QWidget* w = bubble->parentWidget(); w && !list; w = w->parentWidget()) list = qobject_cast<ScrollView*>(w);
    QPointer<MyLable> self(this);
    return PopupMenu::showBeside(bubble, list, 90, {MenuItem{copyTitle(), {}}}, [self](int index) {
        if (self && index == 0) self->copy();
    });
}

void MyLable::copy()
{
    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text());
}

} // namespace rwa
