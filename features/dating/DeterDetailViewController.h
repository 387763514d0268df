#pragma once
// The detail of one confirmed date. Opened with plain construction; the opener sets
// the date (only its "DatingNo" is needed) and pushes it: the confirmed dates without
// animation, the tab bar with animation for a push of type 4 or 5. While on view the
// app-wide screen code is 6 (a date detail), which keeps the push routing from
// opening the same date again.
//
// Content: the date card; when a restaurant is assigned, its strips, its data rows and
// the boxes "联系客服" (call) and "约会小提示" (tips). The rows size themselves after
// their first layout and post "freshHeight", on which the boxes move below them.
#include "features/dating/ConfirmedPieces.h"
#include "features/dating/RestDetailCell2.h"
#include "features/dating/RestScrollCell.h"
#include "features/dating/DeterDetailCell.h"
#include "features/dating/DeterDetailModel.h"
#include "foundation/models/DeterModel.h"
#include "foundation/ui/OneBaseViewController.h"

#include <QPointer>

#include <QPushButton>

namespace rwa {


class DeterDetailViewController : public OneBaseViewController, public DeterDetailCellDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 6;
    // The restaurant's rows and the boxes under them come this long after the card.
    static constexpr qint64 kBelowTheFoldAfterMs = 16;

    explicit DeterDetailViewController(QObject* parent = nullptr);
    ~DeterDetailViewController() override;

    // The date shown; the screen loads "/Dating/GetConfirmDatingDtl" for its DatingNo.
    const rwa::DeterModel& DeterModel() const { return m_model; }
    void setDeterModel(const rwa::DeterModel& model) { m_model = model; }

    const DeterDetailModel& detailModel() const { return m_detail; }
    QString csTelephone;

    DocumentScrollView* scrollview() const { return m_scroll; }
    DeterDetailCell* deter() const { return m_deter; }
    RestScrollCell* menuscroll() const { return m_menuscroll; }
    RestDetailCell2* presentview() const { return m_presentview; }
    QWidget* kefuView() const { return m_kefuView; }
    QWidget* promptView() const { return m_promptView; }
    QPushButton* presentButton() const { return m_presentButton; }
    QPushButton* promptButton() const { return m_promptButton; }

    void goLook() override;
    void position() override;

public slots:
    void freshUI();
    void cutView();
    void cutView1();
    void goBackAction() override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleReply(const QVariantMap& reply);
    void makeBelowTheFold();
    void placeBoxes();
    QWidget* makeBox(const char* name, char16_t glyph, double glyphSide, double glyphFont, double titleWidth,
                     const QString& title, QPointer<QPushButton>& titleButton);

    rwa::DeterModel m_model;
    DeterDetailModel m_detail;
    QPointer<DocumentScrollView> m_scroll;
    QPointer<DeterDetailCell> m_deter;
    QPointer<RestScrollCell> m_menuscroll;
    QPointer<RestDetailCell2> m_presentview;
    QPointer<QWidget> m_kefuView, m_promptView;
    QPointer<QPushButton> m_presentButton, m_promptButton;
};

} // namespace rwa
