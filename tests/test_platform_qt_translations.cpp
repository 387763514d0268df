// Qt's own texts follow the app's language: the file dialog the picture picker shows,
// a text field's menu and the standard dialog buttons read in Chinese, while the app's
// own strings stay as they are written.
#include "platform/core/QtTranslations.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList texts(const QWidget& root)
{
    QStringList out;
    for (const auto* button : root.findChildren<QAbstractButton*>()) out << button->text();
    for (const auto* label : root.findChildren<QLabel*>()) out << label->text();
    return out;
}

QStringList menuTexts(QLineEdit& field)
{
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList out;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) out << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    return out;
}

} // namespace

TEST(QtTranslations, QtsOwnDialogsMenusAndButtonsReadInChinese)
{
    ASSERT_TRUE(rwa::installQtChineseTranslations());
    EXPECT_TRUE(rwa::installQtChineseTranslations()); // a second call keeps the one catalogue

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));

    QLineEdit field;
    field.setText(QStringLiteral("13800000000"));
    const QStringList menu = menuTexts(field);
    ASSERT_FALSE(menu.isEmpty());
    for (const QString& text : menu) {
        SCOPED_TRACE(text.toStdString());
        // Each entry keeps its shortcut mark; none is Qt's English ("&Copy", "Select All"...).
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("^&?[A-Z][a-z]"))));
    }
    EXPECT_TRUE(menu.contains(QStringLiteral("复制(&C)"))) << menu.join(QLatin1Char('|')).toStdString();

    // The picture picker's dialog is Qt's own (no desktop dialog here).
    QFileDialog dialog(nullptr, QStringLiteral("选取现有的"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList dialogTexts = texts(dialog);
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("取消"))) << dialogTexts.join(QLatin1Char('|')).toStdString();
    for (const QString& english :
         {QStringLiteral("Cancel"), QStringLiteral("&Open"), QStringLiteral("Look in:"), QStringLiteral("File &name:")})
        EXPECT_FALSE(dialogTexts.contains(english)) << english.toStdString();
    // The app's own title is not translated.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选取现有的"));
}
