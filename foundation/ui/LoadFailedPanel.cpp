/*
 * Builds the panel for a failed load: background, glyph image, message and reload button. The
 * parts are children of the panel and are deleted with it; the host only gets accessors to place
 * and connect them.
 */
#include "foundation/ui/LoadFailedPanel.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"

namespace rwa {

LoadFailedPanel::LoadFailedPanel(QWidget* host, const QColor& background, const Names& names, int glyphSize) : QWidget(host)
{
    setObjectName(names.panel);
    // Without this the palette's Window colour set below would not be painted on a child widget.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);

    m_glyph = new QLabel(this);
    m_glyph->setObjectName(names.glyph);
    m_glyph->setPixmap(iconImage(kGlyph, glyphSize, grey()));
    // The label holds only a pixmap, so the character it shows is kept as a property.
    m_glyph->setProperty("glyph", glyphText(kGlyph));
    m_glyph->setAlignment(Qt::AlignCenter);

    m_text = new QLabel(failedText(), this);
    m_text->setObjectName(names.text);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setFont(systemFontOfSize(16));
    QPalette tp = m_text->palette();
    tp.setColor(QPalette::WindowText, grey());
    m_text->setPalette(tp);

    m_button = new QPushButton(reloadTitle(), this);
    m_button->setObjectName(names.button);
    m_button->setFont(systemFontOfSize(18));
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton { color: black; background: transparent; border: 1px solid rgb(177,178,177); border-radius: 4px; }"));
}

} // namespace rwa
