// The app's text faces on real widgets offscreen: Han characters in the Simplified
// Chinese face whatever the locale, Latin text in the face it had.
#include <gtest/gtest.h>

#include "foundation/ui/AppFonts.h"
#include "foundation/ui/NSStringRwa.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QRawFont>
#include <QTextLayout>

using namespace rwa;

namespace {

// The faces a widget's text is drawn with, glyph run by glyph run.
QStringList facesOfText(const QWidget& widget, const QString& text)
{
    QTextLayout layout(text, widget.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
    return faces;
}

} // namespace

TEST(AppFonts, HanCharactersResolveToTheSimplifiedChineseFaceWhateverTheLocale)
{
    const QString chinese = QString::fromLatin1(kSimplifiedChineseFamily);
    if (!QFontDatabase::families().contains(chinese)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont before = QGuiApplication::font();
    const QLocale locale = QLocale();
    QLocale::setDefault(QLocale::c());

    QLabel label;
    label.setText(QStringLiteral("相亲交友 新消息"));
    label.show();
    const QString latinFace = facesOfText(label, QStringLiteral("Hello")).value(0);

    ASSERT_TRUE(preferSimplifiedChineseFace());
    QCoreApplication::processEvents(); // widgets on screen hear of the new font
    QLabel after;                      // widgets made after start-up, as every screen is
    after.setFont(systemFontOfSize(15, true));
    for (QWidget* w : {static_cast<QWidget*>(&label), static_cast<QWidget*>(&after)}) {
        const QStringList faces = facesOfText(*w, QStringLiteral("相亲交友，新消息"));
        ASSERT_FALSE(faces.isEmpty());
        for (const QString& face : faces) EXPECT_EQ(face.toStdString(), chinese.toStdString());
        // Latin text keeps the face it had.
        EXPECT_EQ(facesOfText(*w, QStringLiteral("Hello")).value(0).toStdString(), latinFace.toStdString());
    }
    // A second call changes nothing.
    const QStringList families = QGuiApplication::font().families();
    preferSimplifiedChineseFace();
    EXPECT_EQ(QGuiApplication::font().families(), families);

    QGuiApplication::setFont(before);
    QLocale::setDefault(locale);
}
