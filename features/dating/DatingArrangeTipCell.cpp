/*
 * Fills the list row with one centred label, framed in the constructor and again on each resize,
 * and takes rows from the table's reuse queue before making new ones.
 */
#include "features/dating/DatingArrangeTipCell.h"

#include "platform/views/Animation.h"
#include "platform/views/Window.h"

namespace rwa {

DatingArrangeTipCell::DatingArrangeTipCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_detail = new QLabel(contentView());
    m_detail->setObjectName(QStringLiteral("detailTextLabel"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setAutoFillBackground(true);
    QPalette p = m_detail->palette();
    p.setColor(QPalette::Window, QColor(51, 51, 51));
    p.setColor(QPalette::WindowText, Qt::white);
    m_detail->setPalette(p);
    QFont f = m_detail->font();
    f.setPixelSize(14);
    m_detail->setFont(f);
    setFrame(m_detail, QRectF(0, 0, Application::mainScreenSize().width(), kTipHeight));
}

DatingArrangeTipCell* DatingArrangeTipCell::cellWithTableView(TableView& tableView)
{
    // A null from the cast, whether the queue gave nothing or a row of another class, falls
    // through to a new cell.
    if (auto* cell = qobject_cast<DatingArrangeTipCell*>(tableView.dequeueReusableCell(reuseIdentifier()))) return cell;
    return new DatingArrangeTipCell(reuseIdentifier());
}

void DatingArrangeTipCell::resizeEvent(QResizeEvent* e)
{
    TableViewCell::resizeEvent(e);
    // The width is the screen's, not the row's, so the frame matches the one set in the
    // constructor.
    setFrame(m_detail, QRectF(0, 0, Application::mainScreenSize().width(), kTipHeight));
}

} // namespace rwa
