/*
 * Lays out one white edit row, with a fixed-width title on the left and a text field that takes
 * the remaining width. The children are created in the constructor and placed again on every
 * resize, so the row can be given any frame.
 */
#include "features/account/SettingsCell.h"

#include "foundation/ui/NSStringRwa.h"
#include "platform/views/ViewTags.h"

namespace rwa {

SettingsCell::SettingsCell(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsCell"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFontOfSize(16));
    field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("field"));
    field->setFrame(false);
    field->setClearButtonEnabled(true);
    field->setFont(systemFontOfSize(16));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: black;"
                                        " selection-background-color: #3478f6; }"));
    setTag(field, 100);
    resize(375, int(kHeight));
}

void SettingsCell::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    title->setGeometry(15, 0, 80, height());
    // A row of 375 by 60 gives a field from x 100 to 360, 40 high: margins of 15 on the right and
    // 10 above and below.
    field->setGeometry(100, 10, width() - 115, height() - 20);
}

} // namespace rwa
