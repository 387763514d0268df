#pragma once
// A row of the FAQ: the question (or the question and its answer) and an arrow that
// turns a quarter while the row is open.
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class AskAnswerCell : public TableViewCell {
    Q_OBJECT
public:
    explicit AskAnswerCell(const QString& reuseIdentifier = QStringLiteral("cell"));

    QLabel* countLabel = nullptr;
    QLabel* qiantouImage = nullptr;

    // The label's frame in a closed row.
    static QRect closedLabelFrame(int rowWidth);
    void setArrowTurned(bool turned);
    bool isArrowTurned() const { return m_turned; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_turned = false;
};

} // namespace rwa
