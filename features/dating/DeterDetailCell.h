#pragma once
// The date card of a confirmed date's detail: the restaurant's logo, name, the date's
// number and when it was agreed; the restaurant's pictures in a horizontal pager that
// keeps image views only for the pages in view and reuses the others, with a page
// counter; the partner's photo (a tap opens the profile), name line, the meeting time
// over two lines and the address (a tap opens the location).
#include "foundation/ui/RWImageView.h"
#include "features/dating/DeterDetailModel.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <QLabel>

namespace rwa {

class PagedScrollView;
class RWImageView;

class DeterDetailCellDelegate {
public:
    virtual ~DeterDetailCellDelegate() = default;
    virtual void goLook() {}
    virtual void position() {}
};

class DeterDetailCell : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFixedHeight = 175; // everything but the pager
    static constexpr double kPagerTop = 60;
    static constexpr int kFirstPageTag = 101;

    explicit DeterDetailCell(QWidget* parent = nullptr);
    ~DeterDetailCell() override;

    // The pictures the card shows until its photos come (the restaurant's logo, the
    // partner's photo, the pager's pages, the pager without pictures), made on a worker
    // at the sizes the card draws them, so that its first frame scales none of them on
    // the main thread. Asked for by the screens a detail opens from, ahead of it.
    static void prefetchPlaceholders();

    DeterDetailCellDelegate* delegate = nullptr;

    void refreshUI(const DeterDetailModel& model);
    // The card's height: the pager's + 175.
    double viewHeight() const { return pagerHeight + kFixedHeight; }

    RWImageView* imageview() const { return m_imageview; }
    QWidget* headReView() const { return m_headReView; }
    QLabel* name() const { return m_name; }
    QLabel* idtitle() const { return m_idtitle; }
    QLabel* oktime() const { return m_oktime; }
    QLabel* severName() const { return m_severName; }
    RWImageView* chantHeardImage() const { return m_chantHeardImage; }
    PagedScrollView* scrollview() const { return m_scrollview; }
    QLabel* frist() const { return m_frist; }
    QLabel* line() const { return m_line; }
    QLabel* coutntitle() const { return m_coutntitle; }
    QLabel* titleIcon() const { return m_titleIcon; }
    QLabel* timetitle() const { return m_timetitle; }
    QLabel* dressIcon() const { return m_dressIcon; }
    QLabel* dress() const { return m_dress; }
    QWidget* dresscum() const { return m_dresscum; }
    double imageHeight() const { return m_imageHeight; }

    QStringList data;
    double pageWidth = 0;   // page width
    double pagerHeight = 0; // pager height
    int i = 0;              // layout passes
    // The page views in the pager and those waiting for reuse.
    const QSet<RWImageView*>& visibleImageViews() const { return m_visible; }
    const QList<RWImageView*>& reusedImageViews() const { return m_reused; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollViewDidScroll();
    void showPage(int index);
    void layoutCard();

    RWImageView* m_imageview = nullptr;
    QWidget* m_headReView = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_idtitle = nullptr;
    QLabel* m_oktime = nullptr;
    QLabel* m_severName = nullptr;
    RWImageView* m_chantHeardImage = nullptr;
    PagedScrollView* m_scrollview = nullptr;
    QLabel* m_frist = nullptr;
    QLabel* m_line = nullptr;
    QLabel* m_coutntitle = nullptr;
    QLabel* m_titleIcon = nullptr;
    QLabel* m_timetitle = nullptr;
    QLabel* m_dressIcon = nullptr;
    QLabel* m_dress = nullptr;
    QWidget* m_dresscum = nullptr;
    QPointer<RWImageView> m_placeholder;
    double m_imageHeight = 0;
    QSet<RWImageView*> m_visible;
    QList<RWImageView*> m_reused;
};

} // namespace rwa
