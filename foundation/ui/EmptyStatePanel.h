#pragma once
// What a list screen shows when it has nothing to list: a glyph of "iconfont", one
// or two centred texts and, on some screens, a pink action button. Five kinds:
//
//   A invitation   (date lists)          on the table, W x 300, centre at half the table's height + offset
//   B greeting     (like/visitor/notice) on the table, same placement, "Hi，<displayName>" and a hint
//   C proposals seen (profile preview)   white, over the whole screen view
//   D picture      (daily proposals)     white, over the whole screen view, the image "Nodata.jpg"
//   E guest end    (guest browsing)      white, over the whole screen view, a "立即登录" button
//
// W and H are the main screen's width and height. A screen builds its panel in its
// createBgview, keeps it (view1 for A and B, bgview for C, D and E) and shows,
// hides or removes it with its list:
//
//     view1 = EmptyStatePanel::createInvitation(tableView, [this] { onclick(); });
//     bgview = EmptyStatePanel::createGuestEnd(view(), [this] { loginOnclick(); });
//
// The panels of kinds C, D and E stay pinned to their view's edges and in front.
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRectF>
#include <QWidget>
#include <functional>

namespace rwa {

class EmptyStatePanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Invitation, Greeting, ProposalsSeen, Picture, GuestEnd };
    using Action = std::function<void()>;

    // Texts and glyphs of the kinds.
    static QString invitationText() { return QStringLiteral("您还没有任何的约会哦\n您可以立刻发出约会找到自己心仪的对象"); }
    static QString invitationButtonTitle() { return QStringLiteral("发起约会"); }
    static QString greetingFormat() { return QStringLiteral("Hi，%@"); }
    static QString proposalsSeenText() { return QStringLiteral("亲，你今天的配对都看完了\n请明天再登陆，查看新的配对"); }
    static QString guestEndText() { return QStringLiteral("约会推荐都看完了没关系～"); }
    static QString guestEndHint() { return QStringLiteral("登录后查看更多会员"); }
    static QString guestEndButtonTitle() { return QStringLiteral("立即登录"); }
    static QString pictureImageName() { return QStringLiteral("Nodata.jpg"); }
    static constexpr char16_t kEmptyGlyph = 0xE6D1;         // A and B
    static constexpr char16_t kProposalsSeenGlyph = 0xE6D2; // C
    static constexpr char16_t kGuestEndGlyph = 0xE72B;      // E

    // The hints of the greeting panels, by screen.
    static QString hintWhoLikedProfile() { return QStringLiteral("多给别人点赞，你才能得到更多点赞"); }
    static QString hintWhoLikedPhotos() { return QStringLiteral("多给别人点赞图片，你才能得到更多的点赞"); }
    static QString hintVisitors() { return QStringLiteral("多访问别人，你才能得到更多来访"); }
    static QString hintNotices() { return QStringLiteral("有通知第一时间发送给你"); }

    // Kind A on `table`: its centre at (W / 2, table height / 2 + centerYOffset)
    // (30 on most screens, -30 on the proposals history list); the button sends `onclick`.
    static EmptyStatePanel* createInvitation(QWidget* table, Action onclick, double centerYOffset = 30);
    // Kind B on `table` with the screen's hint; "%@" of "Hi，%@" is the stored
    // display name (user default "displayName"), read now.
    static EmptyStatePanel* createGreeting(QWidget* table, const QString& hint, double centerYOffset = 30);
    // Kinds C, D and E over `view`.
    static EmptyStatePanel* createProposalsSeen(QWidget* view);
    static EmptyStatePanel* createPicture(QWidget* view);
    static EmptyStatePanel* createGuestEnd(QWidget* view, Action loginOnclick);

    Kind kind() const { return m_kind; }
    // The glyph (an image view for A, B and C; a label showing the glyph for E).
    QLabel* glyphView() const { return m_glyph; }
    // The first text: A's text, B's greeting, C's text, E's first line.
    QLabel* textLabel() const { return m_text; }
    // The second text: B's hint, E's second line.
    QLabel* hintLabel() const { return m_hint; }
    // A's "发起约会", E's "立即登录".
    QPushButton* button() const { return m_button; }
    // D's picture.
    QLabel* pictureView() const { return m_picture; }

    // The exact frame (in points, not rounded to whole pixels) of the panel or one of its parts.
    QRectF frameOf(const QWidget* part) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EmptyStatePanel(Kind kind, QWidget* host);
    void layoutParts();
    void place(QWidget* part, const QRectF& frame);
    void pinToHost();

    Kind m_kind;
    QWidget* m_host;
    double m_centerYOffset = 30;
    QLabel* m_glyph = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_picture = nullptr;
    QRectF m_frame;
    QHash<const QWidget*, QRectF> m_frames;
};

} // namespace rwa
