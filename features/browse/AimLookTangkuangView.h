#pragma once
// The guest sign-in prompt: a pop-up over the whole window that offers a WeChat,
// QQ or Weibo sign-in, the registration with a phone number, or closing. A tapped
// choice closes it and reports the button's tag ("10001" WeChat, "10002" QQ,
// "10003" Weibo, "10004" phone) to the delegate; the cancel cross only closes it.
// A touch on the dimmed area does not close it.
//
//     auto* prompt = new AimLookTangkuangView();
//     prompt->delegate = this;       // an AimLookTangkuangDelegate
//     prompt->show();                // queued on the main queue; the key window owns it
//
// Views (object names): "card", "qulLaben", "wxbtn", "qqbtn", "wbbtn", "phoBtn", "cancelbtn".
#include "foundation/ui/StateImageButton.h"
#include "foundation/ui/PopupCardPresentation.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class AimLookTangkuangDelegate {
public:
    virtual ~AimLookTangkuangDelegate() = default;
    // The tapped button's tag as decimal text.
    virtual void inputString(const QString& text) = 0;
};

class AimLookTangkuangView : public PopupCardPresentation {
    Q_OBJECT
public:
    static constexpr int kWeChatTag = 10001;
    static constexpr int kQQTag = 10002;
    static constexpr int kWeiboTag = 10003;
    static constexpr int kPhoneTag = 10004;

    explicit AimLookTangkuangView(QWidget* parent = nullptr);
    ~AimLookTangkuangView() override;

    StateImageButton* wxbtn() const { return m_wx; }
    StateImageButton* qqbtn() const { return m_qq; }
    StateImageButton* wbbtn() const { return m_wb; }
    QPushButton* phoBtn() const { return m_phone; }
    QPushButton* cancelbtn() const { return m_cancel; }
    QLabel* qulLaben() const { return m_caption; }
    // The card's width (the constraint "width": W - 40 once laid out).
    double width() const { return m_width; }

    AimLookTangkuangDelegate* delegate = nullptr; // weak: the guest browsing screen

    void needsDisplay() override;
    void dismiss() override;

public slots:
    void allloginOnclick(QAbstractButton* sender);
    void cancelOnclick(QAbstractButton* sender = nullptr);

private:
    void layoutCard();

    QPointer<StateImageButton> m_wx, m_qq, m_wb;
    QPointer<QPushButton> m_phone, m_cancel;
    QPointer<QLabel> m_caption, m_title;
    double m_width = 335;
};

} // namespace rwa
