#pragma once
// The tips of a date: a card over the dimmed window with the tips (an HTML fragment
// from the date's record) in a web view, and a close button. The opener sets
// remarkLabel and sends show(). Only the close button closes it. The page runs no
// script: the web view has JavaScript off, so markup renders and scripts never run.
#include "platform/views/WebView.h"
#include "foundation/ui/PopupCardPresentation.h"

#include <QPointer>
#include <QString>

#include <QPushButton>

namespace rwa {


class LittleTipView : public PopupCardPresentation {
    Q_OBJECT
public:
    static constexpr double kCardHeight = 420;

    explicit LittleTipView(QWidget* parent = nullptr);
    ~LittleTipView() override;

    // The tips as an HTML fragment; set before show().
    QString remarkLabel;

    WebView* textWebView() const { return m_web; }
    QPushButton* dele() const { return m_dele; }
    // The card's width (screen width less 52 once laid out).
    double bgviewWidth() const { return m_bgviewWidth; }

    // The page the web view shows for these tips.
    static QString pageFor(const QString& remark);

    void needsDisplay() override;

public slots:
    void deleOnClick();

private:
    QWidget* m_card = nullptr;
    QPointer<WebView> m_web;
    QPushButton* m_dele = nullptr;
    double m_bgviewWidth = 0;
    bool m_loaded = false;
};

} // namespace rwa
