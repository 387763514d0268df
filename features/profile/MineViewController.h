#pragma once
// The "我的" tab: root of the fifth tab. Under a header with the member's photo, name,
// id and the photo's review state comes the shortcut cell (MineHeaderCell) and a menu
// of five sections (MineTableViewCell). Everything it shows comes from one reply of
// "/Member/GetMyInfo" ("MyInfo") and the app-wide state. Rows and shortcuts open
// screens by class name from the tables compiled in here; a class the app does not
// have yet does nothing. While on view the app-wide screen code is 4.
//
// The shortcut tags: 101 own data, 102 and 107 photos, 103 mate criteria, 104 identity,
// 105 the phone check, 106 settings.
#include "features/profile/MineHeaderCell.h"
#include "features/profile/MineTableViewCell.h"
#include "foundation/ui/OneBaseViewController.h"
#include "platform/views/TableView.h"
#include "platform/views/ViewController.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

namespace rwa {

class RWImageView;

class MineViewController : public ViewController,
                           public TableViewDataSource,
                           public TableViewDelegate,
                           public MineHeaderCellDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 4;
    static constexpr int kFileItemTag = 101;
    static constexpr int kPhotoItemTag = 102;
    static constexpr int kMateItemTag = 103;
    static constexpr int kIdentityItemTag = 104;
    static constexpr int kPhoneItemTag = 105;
    static constexpr int kSettingsItemTag = 106;
    static constexpr int kHeaderPhotoTag = 107;
    static constexpr double kShortcutRowHeight = 206;
    static constexpr double kMenuRowHeight = 50;

    explicit MineViewController(QObject* parent = nullptr);
    ~MineViewController() override;

    // The fallback shown after a failed load.
    static QVariantMap fallbackDictionary();
    static QString storeLink();
    static QString logoUrl();

    TableView* tableview()
    {
        view();
        return m_tableview;
    }
    QVariantMap dict() const { return m_dict; }
    QString tell() const { return m_tell; }
    // The first reply (or failure) of the own data has been handled.
    bool ownDataLoaded() const { return m_loaded; }
    // The shortcut with that tag (101 to 106) while the shortcut cell is on view.
    QPushButton* headerItem(int tag);
    MineHeaderCell* headerCell() const;
    // The menu row's cell (sections 1 to 5) while it is on view.
    MineTableViewCell* menuCell(int section, int row) const;

    QStringList rowTitles(int section) const { return m_data.value(section); }
    QString classNameFor(int section, int row) const;

    // Header views.
    QWidget* headBackView() const { return m_headBackView; }
    RWImageView* headImageView() const { return m_headImageView; }
    QWidget* headAllView() const { return m_headAllView; }
    RWImageView* avatarView() const { return m_avatarView; }
    RWImageView* headJudeView() const { return m_headJudeView; }
    QLabel* judeLabel() const { return m_judeLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* memberIDLabel() const { return m_memberIDLabel; }

    // The bar's alpha for a content offset (0 while the header shows).
    static double barAlphaFor(double offsetY);

    // TableView
    int numberOfSections(TableView&) override { return 6; }
    int numberOfRows(TableView&, int section) override;
    TableViewCell* cellForRow(TableView&, const IndexPath&) override;
    double heightForRow(TableView&, const IndexPath&) override;
    double heightForHeader(TableView&, int section) override;
    double heightForFooter(TableView&, int section) override;
    void didSelectRow(TableView&, const IndexPath&) override;

    // MineHeaderCellDelegate
    void inputString(qint64 tag) override;

public slots:
    void LoadDateShare();
    void freshHeadView();
    void resetHeaderView();
    void activitiChange();
    void passCallView();
    void passCallView2();
    void ShareDate();
    void goPhoto();
    void scrollViewDidScroll();

protected:
    void buildView(QWidget* root) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void fillMenuCell(MineTableViewCell* cell, const IndexPath& path);
    void applyBarAlpha(bool setTitle);
    static QString markKey(int section, int row);
    bool markShown(int section, int row) const;

    QPointer<TableView> m_tableview;
    QList<QStringList> m_data;
    QList<QStringList> m_IconData;
    QList<QList<QColor>> m_ColorData;
    QList<QStringList> m_classNames;
    QVariantMap m_dict;
    QString m_tell;
    bool m_isTap = false;
    bool m_loaded = false;
    PageViewLog m_pageView;

    QPointer<QWidget> m_headBackView;
    QPointer<RWImageView> m_headImageView;
    QPointer<QWidget> m_headAllView;
    QPointer<RWImageView> m_avatarView;
    QPointer<RWImageView> m_headJudeView;
    QPointer<QLabel> m_judeLabel;
    QPointer<QLabel> m_messageLabel;
    QPointer<QLabel> m_memberIDLabel;
};

} // namespace rwa
