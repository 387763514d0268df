#pragma once
// The data rows of a partner restaurant (description, phone, speciality, average
// spend, opening hours, address), the common part of RestDetailCell (restaurant
// screen, with a map button) and RestDetailCell2 (date detail). The panel sizes
// itself once, at its first layout with a known width: its height becomes the bottom
// of the address row + 40; later layouts change nothing.
#include <QWidget>

#include <QLabel>
#include <QPushButton>

namespace rwa {

class RestRowsPanel : public QWidget {
    Q_OBJECT
public:
    QLabel* title() const { return m_label[0]; }
    QLabel* phone() const { return m_label[1]; }
    QLabel* trait() const { return m_label[2]; }
    QLabel* consume() const { return m_label[3]; }
    QLabel* work() const { return m_label[4]; }
    QLabel* address() const { return m_label[5]; }

    double rowsHeight = 0; // the height found at the first layout
    int i = 0;             // layouts with a known width since loading

signals:
    // The first layout has fixed the height.
    void heightFixed();

protected:
    RestRowsPanel(const QString& objectName, bool withMapButton, QWidget* parent);
    void resizeEvent(QResizeEvent* e) override;
    // Runs once the first layout has fixed the height.
    virtual void sized() {}

    QPushButton* m_mapbtn = nullptr;

private:
    void layoutRows();
    QLabel* m_label[6] = {};
};

} // namespace rwa
