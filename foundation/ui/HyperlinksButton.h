#pragma once
// A button whose title is underlined like a link: a straight line one point under the
// title's descenders (the font's descent below the baseline, where Han glyphs and
// Latin descenders end), as wide as the title, in `lineColor` (black when none). The
// line stays inside the button.
#include <QColor>
#include <QLineF>
#include <QPushButton>

namespace rwa {

class HyperlinksButton : public QPushButton {
    Q_OBJECT
public:
    explicit HyperlinksButton(QWidget* parent = nullptr);
    explicit HyperlinksButton(const QString& title, QWidget* parent = nullptr);

    // Stores the colour and redraws.
    void setColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }

    // Where the title is drawn and where its underline runs (view coordinates).
    QRectF titleRect() const;
    QLineF underline() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_lineColor; // invalid until set
};

} // namespace rwa
