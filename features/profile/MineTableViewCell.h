#pragma once
// A menu row of the "我的" tab: a glyph button, the title, a right-aligned detail
// text, a round mark and a disclosure arrow.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class MineTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit MineTableViewCell(const QString& reuseIdentifier = QStringLiteral("MineTableViewCell"));

    QPushButton* image = nullptr;
    QLabel* title = nullptr;
    QLabel* text = nullptr;
    QLabel* redLabel = nullptr;
    QLabel* arrow = nullptr;
    // The trailing space of the detail text before the arrow.
    double rightText = 0;

    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace rwa
