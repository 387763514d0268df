#pragma once
// "档案预览": the signed-in member's own card as other members see it. It hosts the
// shared member card in its own-profile form (no menu, like button, criteria clouds
// or action bar), filled once from "/Member/ViewMember". A photo opens the viewer on
// the plain list of paths; the picture shown without photos opens the own album.
//
// Openers create it by class name, hide its default back button and push it without
// animation; the chat sets `notiLookBool` first, which the preview clears whenever it
// leaves the view.
#include "foundation/models/PreviewModel.h"
#include "foundation/ui/BarItems.h"
#include "platform/views/ViewController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <optional>

namespace rwa {

class BasicInfoView;
class CardScrollView;
class MemberCard;
class PagedScrollView;
class RWImageView;

class PreviewCollectionViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kRemarkTapLimit = 40;

    explicit PreviewCollectionViewController(QObject* parent = nullptr);
    ~PreviewCollectionViewController() override;

    // The loaded record; none until a reply object has been shown.
    const std::optional<PreviewModel>& member() const { return m_member; }
    // Photo paths, interest and sports entries of the shown record.
    QStringList imageData() const;
    QStringList interestArr() const;
    QStringList sportsArr() const;
    QList<RWImageView*> visibleImageViews() const;
    QList<RWImageView*> reusedImageViews() const;
    // The no-photo picture, when it has been put up.
    RWImageView* noPhotoView() const;

    // Views of the card (owned by the view tree).
    CardScrollView* webView() const;
    PagedScrollView* scrollView() const;
    QWidget* nicknameView() const;
    QLabel* nameLabel() const;
    QLabel* validateBadge() const;
    QLabel* remarkLbl() const;
    QLabel* remarkImage() const;
    BasicInfoView* basicInfoView() const;
    QLabel* interestLbl() const;
    QWidget* interestView() const;
    QLabel* sportsLbl() const;
    QWidget* sportsView() const;
    MemberCard* card() const { return m_card; }
    QPushButton* backBBI();

    // Heights the card uses now: the name bar and the remark.
    double nicknameHeight() const;
    double remarkHeight() const;
    // The remark's whole text (collapsed, the label may show it cut short).
    QString remarkText() const;
    // Where the card's content ends.
    double contentEnd() const;

    void initData();
    // What the reply does: a reply object makes the record and schedules the fill.
    void applyReply(const QVariant& reply);
    void loadData();
    void setupScrollView();
    void onClick(RWImageView* view);
    void onClick1();
    void showRemarkInfo();
    void goBackAction();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void initControls();

    std::optional<PreviewModel> m_member;
    MemberCard* m_card = nullptr;
    BarItemHolder<> m_backBBI;
};

} // namespace rwa
