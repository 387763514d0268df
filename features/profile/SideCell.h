#pragma once
// The row of the own-data editor's first section and of the settings list: a glyph
// button, a title, a second title button, a small label and a disclosure arrow.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class SideCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SideCell(const QString& reuseIdentifier = QStringLiteral("SideCell"));

    QPushButton* image = nullptr;
    QLabel* titleLabel = nullptr;
    QPushButton* title1Label = nullptr;
    QLabel* press = nullptr;
    QLabel* arrow = nullptr;

    // Shows the glyph in "iconfont" at that size in that colour.
    void setGlyph(const QString& glyph, double size, const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace rwa
