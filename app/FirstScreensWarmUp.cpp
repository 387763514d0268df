#include "app/FirstScreensWarmUp.h"

#include "features/account/GuideViewController.h"
#include "features/account/LoginViewController.h"

#include "foundation/ui/IconFont.h"
#include "foundation/ui/NSStringRwa.h"
#include "foundation/ui/TextWarmUp.h"
#include "platform/core/Bundle.h"
#include "platform/views/MadeAhead.h"


#include <utility>

namespace rwa {

namespace {

// Digits, Latin and the Han characters the first screens use most: each step makes the
// face's engine and, through fallback, the Chinese face's at that size.
const QString& sampleText()
{
    static const QString text = QStringLiteral("0123456789 ABCabc 登录注册手机密码忘记 会员推荐约会消息我的 喜欢岁 · 已 ›");
    return text;
}

TextWarmUp::Text system(int px, bool bold = false)
{
    return {[px, bold] { return systemFontOfSize(px, bold); }, sampleText()};
}

TextWarmUp::Text icons(int px)
{
    return {[px] { return iconFont(px); }, glyphText(0xE6D5) + glyphText(0xE727)};
}

// Text with glyphs among it (the faces, then the icon font): an engine of its own.
TextWarmUp::Text mixed(int px)
{
    return {[px] { return textWithIconsFont(px); }, sampleText() + glyphText(0xE62F)};
}

} // namespace

void startFirstScreensWarmUp()
{
    // The landing and login screens' pictures, decoded on a worker meanwhile.
    for (const char* name :
         {"feature.jpg", "wxdisclick", "qqdisclick", "wbdisclick", "wxclick", "qqclick", "wbclick", "bg1.jpg", "logo"})
        Bundle::prefetchImage(QString::fromLatin1(name));
    std::vector<TextWarmUp::Text> texts;
    // The launch screen's skip view ("跳过" and the seconds, in the application's face at
    // 13 pixels once it shows); the proposals' card uses the size too.
    texts.push_back(system(13));
    // The landing screen, then the login screen.
    for (int px : {17, 19, 20}) texts.push_back(system(px));
    texts.push_back(icons(24));
    texts.push_back(icons(20));
    for (int px : {14, 18}) texts.push_back(system(px));
    // Then the landing and login screens themselves, made ahead a step each.
    TextWarmUp::start(std::exchange(texts, {}));
    TextWarmUp::startWork([] { MadeAhead<GuideViewController>::make(); });
    TextWarmUp::startWork([] { MadeAhead<LoginViewController>::make(); });
    // The tab bar, the proposals and their first card.
    for (int px : {10, 11}) texts.push_back(system(px));
    texts.push_back(icons(28));
    for (int px : {15, 16, 12}) texts.push_back(system(px));
    texts.push_back(system(20, true));
    for (int px : {16, 14}) texts.push_back(icons(px));
    for (int px : {15, 16}) texts.push_back(system(px, true));
    texts.push_back(icons(40));
    // The arrangement, messages and 我的 tabs, the restaurants.
    for (int px : {30, 26, 15}) texts.push_back(icons(px));
    for (int px : {14, 13}) texts.push_back(mixed(px));
    for (int px : {21, 22}) texts.push_back(system(px));
    texts.push_back(icons(25));
    texts.push_back(system(19, true));
    texts.push_back(system(14, true));
    for (int px : {21, 23, 35, 48, 50}) texts.push_back(icons(px));
    TextWarmUp::start(std::move(texts));
}

} // namespace rwa
