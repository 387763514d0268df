#pragma once
// A push button whose flat look is given as values rather than a style sheet: its
// text in one colour (another while pressed), over a background colour with rounded
// corners or over a picture stretched across it, and no frame. Rows of a list make
// many such buttons; a style sheet would be parsed again for each of them.
#include <QColor>
#include <QPixmap>
#include <QPushButton>

namespace rwa {

class FlatButton : public QPushButton {
    Q_OBJECT
public:
    struct Look {
        QColor text = Qt::black;
        QColor pressedText; // invalid: the text colour
        QColor background;  // invalid: none
        double cornerRadius = 0;
        QPixmap picture;       // stretched over the button, under the text
        int textPixelSize = 0; // 0: the button's font as it is
    };

    explicit FlatButton(const QString& text = QString(), QWidget* parent = nullptr);
    void setLook(const Look& look);
    const Look& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace rwa
