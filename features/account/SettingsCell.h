#pragma once
// An edit row: a title on the left and a text field (tag 100 until the screen
// re-tags it). Object names "title" and "field".
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace rwa {

class SettingsCell : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 60;
    explicit SettingsCell(QWidget* parent = nullptr);
    QLabel* title = nullptr;
    QLineEdit* field = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace rwa
