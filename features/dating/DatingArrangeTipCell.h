#pragma once
// The one-line tip that heads the arrangement lists: white text centred on dark
// grey across the top 30 points of the row. The screens set its text.
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class DatingArrangeTipCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("datingArrangeTipCell"); }
    static constexpr double kTipHeight = 30;

    explicit DatingArrangeTipCell(const QString& reuseIdentifier = DatingArrangeTipCell::reuseIdentifier(),
                                  QWidget* parent = nullptr);
    // A row from the table's reuse queue, or a new one.
    static DatingArrangeTipCell* cellWithTableView(TableView& tableView);

    QLabel* detailTextLabel() const { return m_detail; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* m_detail = nullptr;
};

} // namespace rwa
