#pragma once
// The row of the own-data and mate-criteria editors: a glyph button, the row's label,
// the value at the right and a disclosure arrow. `rightText` is the value's trailing
// space (35 where the row has no arrow).
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class FilesCell : public TableViewCell {
    Q_OBJECT
public:
    explicit FilesCell(const QString& reuseIdentifier = QStringLiteral("FilesCell"));

    QPushButton* image = nullptr;
    QLabel* title = nullptr;
    QLabel* text = nullptr;
    QLabel* arrow = nullptr;
    double rightText = 0;

    void setGlyph(const QString& glyph, double size, const QColor& colour);
    void setRightText(double space);
    void setDisclosure(bool shown) { arrow->setVisible(shown); }

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace rwa
