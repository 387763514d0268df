// The "load failed" panel the list screens share: its parts carry the names a screen
// gives them, its texts, the screen's background and the grey look; a click on its
// reload button, sent to the window where the member clicks, reaches the screen.
#include "foundation/ui/LoadFailedPanel.h"

#include "foundation/ui/UIColorRW.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rwa;

namespace {

TEST(LoadFailedPanel, NamesTextsLookAndTheReloadClickAsEachScreenHasThem)
{
    struct Case {
        const char* screen;
        QColor background;
        // Designated initialisers set only the names a screen gives; a member left out keeps its
        // default from Names. No row sets the button's name, so the check on it compares with that
        // default.
        LoadFailedPanel::Names names;
        // Height in logical pixels, not in the pixmap's own pixels.
        int glyphSize;
    };
    const Case cases[] = {
        {"dated list", screenBackground(), {.text = QStringLiteral("notDataText")}, 60},
        {"proposals",
         Qt::white,
         {.panel = QStringLiteral("offlineReloadPanel"),
          .glyph = QStringLiteral("offlineGlyph"),
          .text = QStringLiteral("offlineText")},
         60},
        {"guest browsing", Qt::white, {.glyph = QStringLiteral("reloadGlyph"), .text = QStringLiteral("reloadText")}, 60},
        {"messages", screenBackground(), {.glyph = QStringLiteral("notDataIcon"), .text = QStringLiteral("notDataText")}, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The host owns the panel as its Qt parent, so both go at the end of each round and no row
        // sees another's widgets.
        auto host = std::make_unique<QWidget>();
        host->resize(375, 667);
        auto* panel = new LoadFailedPanel(host.get(), c.background, c.names, c.glyphSize);
        panel->setGeometry(0, 0, 375, 667);
        // The three parts stack without overlap: the glyph ends at 163 + 130 = 293, where the text
        // starts, and the text ends at 293 + 50 = 343, where the button starts.
        panel->glyphView()->setGeometry(122, 163, 130, 130);
        panel->textLabel()->setGeometry(137, 293, 100, 50);
        panel->reloadButton()->setGeometry(112, 343, 150, 50);
        host->show();
        rwa::test::processEvents();

        EXPECT_EQ(panel->parentWidget(), host.get());
        EXPECT_EQ(panel->objectName(), c.names.panel);
        EXPECT_EQ(panel->glyphView()->objectName(), c.names.glyph);
        EXPECT_EQ(panel->textLabel()->objectName(), c.names.text);
        EXPECT_EQ(panel->reloadButton()->objectName(), c.names.button);
        EXPECT_EQ(panel->textLabel()->text(), QStringLiteral("数据加载失败"));
        EXPECT_EQ(panel->reloadButton()->text(), QStringLiteral("重新加载"));
        // As drawn: the panel's ground is the screen's background, its text is grey.
        const QImage drawn = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The point (5, 5) lies outside all three parts, so only the panel's own ground can colour
        // it.
        EXPECT_EQ(drawn.pixel(5, 5), c.background.rgb());
        // The panel sits at the host's origin, so a part's geometry also serves as coordinates in
        // the picture.
        EXPECT_EQ(drawn.pixel(panel->textLabel()->geometry().topLeft()), c.background.rgb());
        int grey = 0;
        const QRect text = panel->textLabel()->geometry();
        // QRect's bottom and right are inclusive, hence `<=`. Smoothed stroke edges blend with the
        // ground, so only pixels within 2 of the grey count.
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                grey += rwa::test::colourDistance(drawn.pixel(x, y), qRgb(177, 178, 177)) <= 2;
        EXPECT_GT(grey, 20) << "the text's strokes in the grey";
        EXPECT_EQ(panel->glyphView()->property("glyph").toString(), QString(QChar(0xE6D9)));
        const QPixmap glyph = panel->glyphView()->pixmap();
        EXPECT_FALSE(glyph.isNull());
        // On a screen of ratio 2, a 120-pixel pixmap gives 120 / 2 = 60.
        EXPECT_EQ(qRound(glyph.height() / glyph.devicePixelRatio()), c.glyphSize);

        int reloads = 0;
        QObject::connect(panel->reloadButton(), &QPushButton::clicked, [&] { ++reloads; });
        rwa::test::userClick(panel->reloadButton());
        // Exactly one, so a click signalled twice fails as well as one that never arrives.
        EXPECT_EQ(reloads, 1);
    }
}

} // namespace
