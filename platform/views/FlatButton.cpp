/*
 * Keeps the given look and paints it by hand: setLook copies text size and colour into the
 * button's own font and palette, and paintEvent draws from the stored values without calling the
 * base class, so the style adds no frame or icon.
 */
#include "platform/views/FlatButton.h"

#include <QPainter>
#include <QPainterPath>

namespace rwa {

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FlatButton::setLook(const Look& look)
{
    m_look = look;
    // A look without a size keeps the font as it stands, including a size set by an earlier look.
    if (look.textPixelSize > 0) {
        QFont f = font();
        f.setPixelSize(look.textPixelSize);
        setFont(f);
    }
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, look.text);
    setPalette(p);
    update();
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF area = rect();
    // A picture replaces the background colour altogether, even where the picture is transparent.
    if (!m_look.picture.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(area, m_look.picture, QRectF(m_look.picture.rect()));
    } else if (m_look.background.isValid() && m_look.background.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing, m_look.cornerRadius > 0);
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.background);
        if (m_look.cornerRadius > 0) p.drawRoundedRect(area, m_look.cornerRadius, m_look.cornerRadius);
        else p.drawRect(area);
    }
    const QColor color = isDown() && m_look.pressedText.isValid() ? m_look.pressedText : m_look.text;
    p.setPen(color);
    p.setFont(font());
    // An ampersand marks the mnemonic: "&Save" is drawn as Save.
    p.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace rwa
