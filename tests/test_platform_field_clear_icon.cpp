// A field's clear button is the phone's drawn disc on every desktop: a desktop icon theme
// that has a clear icon of its own does not change it, and the button still clears the
// field when the member clicks it in the window.
#include "platform/views/FieldClearIcon.h"
#include "platform/views/Window.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

using namespace rwa;

namespace {

// A desktop icon theme whose "edit-clear" icons are plain red squares.
void writeRedTheme(const QString& root)
{
    const QString dir = root + QStringLiteral("/redtheme/16x16/actions");
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile index(root + QStringLiteral("/redtheme/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=redtheme\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (const char* name : {"edit-clear", "edit-clear-locationbar-ltr", "edit-clear-locationbar-rtl"})
        ASSERT_TRUE(red.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
}

QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(FieldClearIcon, TheClearButtonIsThePhonesDiscWhateverTheDesktopsThemeAndClearsOnAClick)
{
    test::resetSharedState();
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    writeRedTheme(themes.path());
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("redtheme"));
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("edit-clear"))) << "the desktop's theme has a clear icon";
    const QString styleName = QApplication::style()->name();

    auto window = std::make_unique<Window>();
    auto* field = new QLineEdit(window.get());
    field->setClearButtonEnabled(true);
    field->setGeometry(20, 100, 300, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("13800000000"));

    // The style is still the one it was, and gives its own icons for the rest.
    auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->name(), styleName);
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).isNull());
    // The button shows the drawn disc, not the theme's red square.
    auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clear, nullptr);
    const QImage shown = imageOf(clear->icon());
    EXPECT_EQ(shown, imageOf(FieldClearIcon::icon()));
    EXPECT_NE(shown.pixelColor(8, 8), QColor(Qt::red));

    // A click on the button, where the member sees it in the window, empties the field.
    QToolButton* button = nullptr;
    for (QToolButton* b : field->findChildren<QToolButton*>())
        if (b->isVisible()) button = b;
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapTo(window.get(), button->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(field->text().isEmpty());

    window.reset();
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}
