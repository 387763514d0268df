/*
 * Shows a date's tips as an HTML page inside a centred white card with a close button. The
 * constructor builds the widgets without sizes or content; needsDisplay then lays them out from
 * the current screen size and loads the page the first time it runs. The text must therefore be in
 * remarkLabel before that first layout.
 */
#include "features/dating/LittleTipView.h"

#include "features/dating/ConfirmedPieces.h"
#include "foundation/ui/UIViewPS.h"
#include "foundation/api/ServiceOrigins.h"
#include "platform/views/WebView.h"
#include "platform/views/Window.h"

#include <QPushButton>

namespace rwa {

LittleTipView::LittleTipView(QWidget* parent) : PopupCardPresentation(parent)
{
    setObjectName(QStringLiteral("LittleTipView"));
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("bgview"));
    m_card->setAutoFillBackground(true);
    QPalette p = m_card->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_card->setPalette(p);
    ps::setLayerWithCr(m_card, 6);
    setCard(m_card);

    m_web = new WebView(m_card);
    m_web->setObjectName(QStringLiteral("textWebView"));
    m_web->setServiceOrigins(serviceOrigins());
    m_web->setJavaScriptEnabled(false);

    m_dele = new QPushButton(m_card);
    m_dele->setObjectName(QStringLiteral("dele"));
    m_dele->setFlat(true);
    m_dele->setCursor(Qt::PointingHandCursor);
    m_dele->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #999999; }"));
    connect(m_dele, &QPushButton::clicked, this, &LittleTipView::deleOnClick);
}

LittleTipView::~LittleTipView() = default;

// The remark goes into the body as markup, not escaped, so its own tags take effect.
QString LittleTipView::pageFor(const QString& remark)
{
    return QStringLiteral("<html><head><meta charset='utf-8'/><title>珂维爱欢迎你过</title></head><body>%1</body></html>")
        .arg(remark);
}

void LittleTipView::needsDisplay()
{
    PopupCardPresentation::needsDisplay();
    const double W = screenWidth();
    const double H = screenHeight();
    m_bgviewWidth = W - 52;
    // The card is 420 high but keeps at least 60 free above and below: a screen height of 500
    // gives 380, placed at 60.
    const double cardHeight = std::min(kCardHeight, H - 120);
    m_card->setGeometry(int(26), int((H - cardHeight) / 2), int(m_bgviewWidth), int(cardHeight));
    m_dele->setGeometry(int(m_bgviewWidth - 40), 0, 40, 40);
    setCloseGlyph(m_dele, 20);
    m_web->setGeometry(10, 40, int(m_bgviewWidth - 20), int(cardHeight - 50));
    m_dele->raise();
    // Layout can run again, and the flag keeps it from reloading the page; a remarkLabel changed
    // later is not picked up.
    if (!m_loaded) {
        m_loaded = true;
        m_web->loadHtml(pageFor(remarkLabel), QUrl());
    }
}

void LittleTipView::deleOnClick()
{
    dismiss();
}

} // namespace rwa
