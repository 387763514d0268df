#pragma once
// A label with a line through its centred text: after the text, a rectangle one
// point high and as wide as the text's single-line width is filled at
// x = (width - text width) / 2, y = 0.4 * height, in the text colour.
#include <QLabel>
#include <QRectF>

namespace rwa {

class LineThrouthLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineThrouthLabel(QWidget* parent = nullptr);
    explicit LineThrouthLabel(const QString& text, QWidget* parent = nullptr);

    // The rectangle of the line for the current text, font and size.
    QRectF strikeRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace rwa
