#pragma once
// A button drawn from two pictures: one for the normal state and one shown while
// it is pressed (highlighted). The pictures are bundle images given by name;
// a missing picture draws nothing (the pressed state falls back to the normal one).
#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace rwa {

class StateImageButton : public QPushButton {
    Q_OBJECT
public:
    enum State { Normal, Highlighted };

    explicit StateImageButton(QWidget* parent = nullptr);

    void setImage(const QString& bundleImageName, State state);
    QString imageName(State state) const { return state == Normal ? m_normalName : m_highlightedName; }
    QPixmap image(State state) const { return state == Normal ? m_normal : m_highlighted; }
    // The picture the button shows now.
    QPixmap currentImage() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_normalName, m_highlightedName;
    QPixmap m_normal, m_highlighted;
};

} // namespace rwa
