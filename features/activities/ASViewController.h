#pragma once
// An information page of the service in a web view: the address is urlStr followed
// by urlziduanStr, the title title1 (four titles pick a fixed page and its category).
// A share item shows on the right unless the category reads as 9. A HUD covers the
// page while a load runs. Presented modally for the member agreement (the app state's
// xieyiBool set), its back item dismisses it; otherwise it pops. A page may hold the
// invitation block (freeview, FreeDatingCell), whose code loadFreeDating() fills; no
// page of the app shows one.
#include "foundation/ui/BarItems.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/WebView.h"

#include <QPointer>

namespace rwa {

class FreeDatingCell;

class ASViewController : public OneBaseViewController {
    Q_OBJECT
    // What its openers set (they make it by class name).
    Q_PROPERTY(QString urlStr MEMBER urlStr)
    Q_PROPERTY(QString urlziduanStr MEMBER urlziduanStr)
    Q_PROPERTY(QString title1 MEMBER title1)
    Q_PROPERTY(QString ShareImg MEMBER ShareImg)
    Q_PROPERTY(QString shareRWAInfo READ shareRWAInfo WRITE setShareRWAInfo)
public:
    explicit ASViewController(QObject* parent = nullptr);
    ~ASViewController() override;

    QString urlStr;
    QString urlziduanStr;
    QString title1;
    QString ShareImg;
    void setShareRWAInfo(const QString& text) { m_shareText = text; }
    QString shareRWAInfo() const { return m_shareText; }

    WebView* webView() const { return m_webView; }
    QWidget* shareItem() const { return m_share; }
    // The address the page loads.
    QString pageAddress() const { return urlStr + urlziduanStr; }

    // The invitation block the page holds, if any.
    QPointer<FreeDatingCell> freeview;
    // Gives the page its invitation block, laid over the page's foot (the page's own view
    // must be loaded); returns it. Its code comes with loadFreeDating().
    FreeDatingCell* addInvitationBlock();
    // Asks for the member's invitation code and shows it in freeview's title.
    void loadFreeDating();

public slots:
    void goBackAction() override;
    // The share button: the page's title and address through the share sheet.
    void onClick();

protected:
    void viewDidLoad() override;

private:
    QString m_shareText;
    QPointer<WebView> m_webView;
    BarItemHolder<QWidget> m_share;
};

} // namespace rwa
