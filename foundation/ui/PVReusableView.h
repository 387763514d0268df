#pragma once
// A section header (own-data screen, restaurant list): two labels, the title's
// leading offset and values kept for the owning screen. Built by fromNib(); the
// screen fills it.
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace rwa {

class PVReusableView : public QWidget {
    Q_OBJECT
public:
    explicit PVReusableView(QWidget* parent = nullptr);
    static PVReusableView* fromNib(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QLabel* title() const { return m_title; }
    // The title's leading offset (its layout constraint's constant).
    double leftTitle() const { return m_leftTitle; }
    void setLeftTitle(double constant);

    double titleheight = 0;
    bool select = false;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutLabels();
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_title;
    double m_leftTitle = 15;
};

} // namespace rwa
