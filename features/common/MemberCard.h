#pragma once
// The member card: the scrolling body that shows one member on the daily
// proposals, the member profile, guest browsing and the own-profile preview.
// From top to bottom: the square photo pager with the action bar over its lower
// edge, the name line (badges, like button), the remark (collapsible), the two
// criteria clouds (profile and proposals only), the basic data rows and the
// grids of interests and sports. One class for every host; `Config` holds where
// the hosts differ. The card sends no request: its buttons call the host.
//
//     m_card = new MemberCard(MemberCard::Config::forHost(MemberCard::Host::Proposals), this);
//     m_card->initControls(view());         // builds every view once
//     m_card->onNoInterest = [this] { tapOnclick(); };
//     ...
//     m_card->loadData(PreviewModel(member)); // on every member
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "features/common/BasicInfoView.h"
#include "features/common/InterestSportsGrid.h"
#include "features/common/TermView.h"
#include "platform/views/PagedScrollView.h"
#include "foundation/models/PreviewModel.h"
#include "platform/views/ScrollView.h"

namespace rwa {

class BasicInfoView;
class PagedScrollView;
class PhotoPager;
class RWImageView;
class TermView;
class ViewController;

// The card's vertical scroll view: one content widget moved by the offset.
class CardScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit CardScrollView(QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    void setContentHeight(double h);

protected:
    void layoutContent() override;

private:
    QWidget* m_content = nullptr;
};

class MemberCard : public QObject {
    Q_OBJECT
public:
    enum class Host { Profile, Proposals, Guest, Preview };

    struct Config {
        Host host = Host::Profile;
        bool hasTermViews = true;            // the two criteria clouds
        bool barFollowsOperationFlag = true; // else the bar is always "没兴趣"/"约会邀请", active
        qint64 basicInfoType = 2;            // BasicInfoView::type
        QColor sectionBand;                  // interests / sports title background
        QString placeholder = QStringLiteral("headImgNormal");
        bool pagerServesManyMembers = false;
        bool logsPhotoTap = false;
        bool listsFromMemberFields = false;  // MemberInterest/MemberLikeSports, else Interest/LikeSports
        bool likeFromProfileSayGood = false; // HasProfileSayGood, else SayGood
        bool remarkCollapsesOnFill = false;  // every fill: height 40, collapsed
        double remarkBuiltHeight = 0;        // 0: (H - 8) / 14
        bool isOther = false;                // a tap on empty criteria opens the editor for a change
        bool hasLikeButton = true;           // the heart at the end of the name line
        bool hasDatingBar = true;            // the bar of two action buttons over the photos
        bool hasVipBadge = true;             // "VIP" beside "已认证"
        double nameLabelRightInset = 50;     // the name label is W minus this wide
        bool placeholderBeforeFill = true;   // the placeholder square shows from the start
        QString noPhotoPicture;              // shown for a member without photos; empty: the placeholder
        static Config forHost(Host host);
        bool operator==(const Config&) const = default;
    };

    explicit MemberCard(Config config, QObject* parent = nullptr);
    ~MemberCard() override;

    // The square placeholder a card of `host` shows until its record has come, smoothed
    // on a worker to the size it is drawn at: a card built afterwards draws it without
    // scaling it as it paints (a screen that can open such a card asks for it ahead).
    static void prefetchPlaceholder(Host host);

    const Config& config() const { return m_config; }

    // Builds every view of the card into `container` (a new scroll view filling
    // the given frame) and the bottom bar.
    void initControls(QWidget* container, const QRect& frame);
    void initDatingEvent();

    // The same build in parts, for a host that shows something else over the card while
    // it is made: beginControls() makes the scroll view with the photo pager, the name
    // line and the remark; the criteria clouds, the dating bar and the basic data follow,
    // a part at a time, a turn apart on the scheduler (buildRestLater) or at once
    // (finishControls). The card lays itself out when its last part is in; until then
    // relayout() waits. Filling the card finishes its build first.
    void beginControls(QWidget* container, const QRect& frame);
    void buildRestLater(qint64 stepMs = 0);
    void finishControls();
    bool isBuilt() const { return m_part == kPartCount; }

    // A card of `config` built ahead into a hidden view under `keeper` that goes with it,
    // one part a frame (kAheadStepMs) from kAheadStartMs on, when the screen that asks has
    // drawn its own first frames and the pictures it asked for are made; one such card at
    // a time. create() hands it to the next host that asks for that card in that frame, so
    // the host's turn only moves it in.
    static constexpr qint64 kAheadStartMs = 150;
    static constexpr qint64 kAheadStepMs = 16;
    static void makeAhead(const Config& config, const QRect& frame, QWidget* keeper);
    static bool isMadeAhead(const Config& config, const QRect& frame);
    // A card of `config` built into `container` (a scroll view filling `frame`), owned by
    // `parent`: the one made ahead for them when there is one (its build finished first),
    // else one built now.
    static MemberCard* create(const Config& config, QWidget* container, const QRect& frame, QObject* parent);

    // Fills the card from the record.
    void loadData(const PreviewModel& member);

    // Looks of the bar for OperationFlag 0..3 (others leave it as built).
    void setBarState(int operationFlag);
    // The heart of the name line.
    void setLiked(bool liked);
    bool isLiked() const { return m_liked; }

    // Actions of the host.
    std::function<void()> onNoInterest;       // tapOnclick:
    std::function<void()> onInvite;           // tapOnclick1:
    std::function<void(QPushButton*)> onLike; // ZanRequest:
    // The screen that pushes the viewer and the criteria editor.
    QPointer<ViewController> host;

    // Views (owned by the view tree).
    QPointer<CardScrollView> webView;
    QPointer<PagedScrollView> scrollView;
    QPointer<QWidget> playview;
    QPointer<QWidget> nicknameView;
    QPointer<QLabel> nameLabel;
    QPointer<QLabel> validateBadge;
    QPointer<QLabel> vipBadge;
    QPointer<QPushButton> likeButton;
    QPointer<QLabel> remarkLbl;
    QPointer<QLabel> remarkLine;
    QPointer<QLabel> remarkImage;
    QPointer<TermView> goview;
    QPointer<TermView> recommendview;
    QPointer<BasicInfoView> basicInfoView;
    QPointer<QWidget> datingView;
    QPointer<QLabel> datingBackground;
    QPointer<QWidget> noView;
    QPointer<QPushButton> noImgView;
    QPointer<QLabel> noLbl;
    QPointer<QWidget> considerView;
    QPointer<QPushButton> considerImgView;
    QPointer<QLabel> considerLbl;
    QPointer<QLabel> interestLbl;
    QPointer<QWidget> interestView;
    QPointer<QLabel> sportsLbl;
    QPointer<QWidget> sportsView;

    PhotoPager* pager() const { return m_pager; }
    InterestSportsGrid& grid() { return m_grid; }
    const PreviewModel& member() const { return m_member; }
    // The remark's whole text (the label may show it shortened).
    QString remarkText() const { return m_remarkText; }
    // The remark's expansion (remarkLbl's tag): 0 collapsed, 1 expanded.
    int remarkState() const;
    double remarkHeight() const { return m_remarkHeight; }
    // Where the content ends (the scroll view's content height).
    double contentEnd() const { return m_contentEnd; }

    void showRemarkInfo();
    void setDatingCondition();
    // Lays every view out from the current sizes.
    void relayout();

    // Splits a list text at ","; a list whose first text is empty is empty.
    static QStringList splitList(const QString& text);

signals:
    void laidOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNameLine();
    void setRemark();
    double measureRemark() const;
    void setArrow(bool shown, bool expanded);
    void buildSections();
    // The parts of the build, in the order they are made.
    enum Part { TopPart, TermPart, DatingBarPart, BasicInfoPart, kPartCount };
    void buildNextPart();
    void buildTop();
    void buildTermViews();
    void buildBasicInfo();

    // A section of interests or sports: made on the first member that has it, hidden
    // (and out of the public pointers) while a member has none.
    struct Section {
        QPointer<QLabel> label;
        QPointer<QWidget> box;
    };
    Section m_interestSection;
    Section m_sportsSection;
    int m_arrowLook = -1; // setArrow's last rotation, -1 before the first

    Config m_config;
    int m_part = -1; // the next part to build; -1 before the build has a container
    QPointer<QWidget> m_container;
    QRect m_frame;
    quint64 m_partTask = 0;
    PreviewModel m_member;
    InterestSportsGrid m_grid;
    PhotoPager* m_pager = nullptr;
    bool m_liked = false;
    bool m_filled = false;
    double m_nickHeight = 0;
    double m_remarkHeight = 0;
    double m_contentEnd = 0;
    QString m_remarkText = QStringLiteral("未填写");
};

} // namespace rwa
