/*
 * Draws one option as a title beside a round button that serves as a mark; the constructor calls
 * setMark last, because that styles the button.
 */
#include "features/account/RadioCell.h"

#include "foundation/ui/NSStringRwa.h"
#include "platform/views/Animation.h"

namespace rwa {

RadioCell::RadioCell(const QString& reuseIdentifier, QWidget* parent) : TableViewCell(reuseIdentifier, parent)
{
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(systemFontOfSize(16));
    setFrame(m_title, QRectF(30, 0, 260, 50));
    m_button = new QPushButton(contentView());
    m_button->setObjectName(QStringLiteral("button"));
    m_button->setFocusPolicy(Qt::NoFocus);
    // The mark takes no mouse events, so a press on it lands on what lies beneath.
    m_button->setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrame(m_button, QRectF(300, 15, 20, 20));
    setMark(QStringLiteral("button"));
}

void RadioCell::setMark(const QString& imageName)
{
    m_mark = imageName;
    // Any name but "bgbutton" paints the hollow mark. The radius of 10 is half the 20-point side,
    // which makes the square a circle.
    const bool chosen = imageName == QLatin1String("bgbutton");
    m_button->setStyleSheet(
        chosen ? QStringLiteral("QPushButton { border: 1px solid #f7aaa5; border-radius: 10px; background: #f7aaa5; }")
               : QStringLiteral("QPushButton { border: 1px solid #cccccc; border-radius: 10px; background: white; }"));
}

} // namespace rwa
