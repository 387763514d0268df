#pragma once
// A control with an image over two titles (the album and video entries). Built by
// fromNib(); the owning screen places it and sets the image and the texts.
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>

namespace rwa {

class RWButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RWButton(QWidget* parent = nullptr);
    // The control as its layout resource "RWButton" gives it.
    static RWButton* fromNib(QWidget* parent = nullptr);

    QLabel* imageview() const { return m_imageview; }
    QLabel* title() const { return m_title; }
    QLabel* title1() const { return m_title1; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<QLabel> m_imageview;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_title1;
};

} // namespace rwa
