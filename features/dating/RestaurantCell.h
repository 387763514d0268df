#pragma once
// A row of the partner restaurants list: the restaurant's picture, its name and its
// one-line description, with a disclosure mark.
#include "features/dating/RestaurantModel.h"
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class RWImageView;

class RestaurantCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("RestaurantCell"); }

    explicit RestaurantCell(const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);

    RWImageView* imageview() const { return m_image; }
    QLabel* name() const { return m_name; }
    QLabel* title() const { return m_title; }

    void refreshUI(const RestaurantModel& model);
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    RWImageView* m_image = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_disclosure = nullptr;
};

} // namespace rwa
