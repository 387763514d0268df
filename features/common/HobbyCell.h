#pragma once
// An icon-and-title row with a tick mark at the right: the hobbies and sports editor's
// options. The tick does not take touches, so a tap anywhere on the row reaches the list.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class HobbyCell : public TableViewCell {
    Q_OBJECT
public:
    explicit HobbyCell(const QString& reuseIdentifier = QStringLiteral("HobbyCell"));

    QPushButton* image = nullptr;
    QLabel* title = nullptr;
    QPushButton* button = nullptr;

    // The tick shows the bundle image "bgbutton" (ticked) or "button".
    void setTicked(bool ticked);
    bool isTicked() const { return m_ticked; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_ticked = false;
};

} // namespace rwa
