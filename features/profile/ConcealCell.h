#pragma once
// A privacy level's row: its title and a radio mark ("conbutton" chosen, "button" not);
// ConcealModel is one level (title, value).
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

struct ConcealModel {
    QString title;
    QString value;
    bool isSelected = false;
};

class ConcealCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ConcealCell(const QString& reuseIdentifier = QStringLiteral("ConcealCell"));

    QLabel* title = nullptr;
    QPushButton* button = nullptr;

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setAvailable(bool available);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_chosen = false;
};

} // namespace rwa
