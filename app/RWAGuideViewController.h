#pragma once
// The launch advertisement: the window's first root. It shows the launch picture
// for the screen size, asks the service for the advertisement, shows its picture
// with a skip view that counts down from 5, and tells start-up, by notification,
// how the member left it: "onTap1change" (the picture was tapped) or
// "onTap2change" (skipped, offline, or no advertisement). It decides nothing
// else; start-up replaces it.
//
// The last advertisement's image path is kept in a one-row table of the SQLite
// file "RWataQiDongTu.db" in the Documents folder, so that an unchanged
// advertisement does not rewrite it. The picture comes through the image loader
// (its disk cache serves an unchanged advertisement) and never blocks the main
// thread: taps and the launch time-out work while it loads.
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include "platform/core/Reachability.h"
#include "platform/core/Scheduler.h"
#include "platform/views/ViewController.h"

class QLabel;

namespace rwa {

class RWImageView;
class TapGestureRecognizer;

// One stored advertisement: the image path relative to the image host.
class RWataQDTModel {
    Q_GADGET
    Q_PROPERTY(QString AdImg READ AdImg WRITE setAdImg)
public:
    QString AdImg() const { return m_AdImg; }
    void setAdImg(const QString& value) { m_AdImg = value; }

private:
    QString m_AdImg;
};

// The store of the last advertisement. Every operation opens the database file,
// runs its statement with bound values and closes it again. Failures are not
// reported: a damaged file is replaced by a new empty one, found either by the check
// of every page when the store is made or by a corruption error of a statement.
class RWataQiDongTu {
public:
    static RWataQiDongTu* sharedDataBase();
    RWataQiDongTu(); // creates the file and the table

    static QString databasePath(); // "<Documents>/RWataQiDongTu.db"

    void insertMovie(const RWataQDTModel& model);
    QList<RWataQDTModel> getAllMovies();
    bool isDataExists();
    void deleteAllData();
};

class RWAGuideViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr int kCountdownStart = 5;
    static constexpr qint64 kTickMs = 1000;

    explicit RWAGuideViewController(QObject* parent = nullptr);
    ~RWAGuideViewController() override;

    // The screen size code (1 to 4) of a screen of `points` at `scale`, and the
    // launch picture that goes with it ("imageUrl<code>.jpg").
    static qint64 screenSizeCode(const QSize& points, double scale);
    static QString launchPictureName(qint64 code);
    // Starts decoding the launch picture of the main screen ahead of the screen's first
    // showing (see Bundle::prefetchImage).
    static void prefetchLaunchPicture();
    // The scale (device pixels per point) of the window that shows `view`, else of the
    // key window, else of the main screen.
    static double screenScale(const QWidget* view = nullptr);
    static void setScreenScaleOverride(double scale); // 0: back to the default

    // --- state ---
    qint64 iiinumber = 0;       // screen size code
    QString qdtstr;             // the stored image path
    QList<RWataQDTModel> array; // rows read from the store
    qint64 secondsCountDown = 0;
    Scheduler::TaskId countDownTimer = 0;

    RWImageView* qidongtuImage() const;
    QWidget* passView() const;
    QLabel* passNumber() const;
    // The URL of the advertisement picture being shown or loaded (empty: none).
    QString advertisementURL() const { return m_adUrl; }
    bool advertisementShown() const { return m_adShown; }

    void pagesize();
    void isConnectionAvailableLoat();
    void getData();
    void timeFireMethod();
    void onTap1(QObject* sender = nullptr);
    void onTap2(QObject* sender = nullptr);

    // The reply of "/AppSetting/AppFlashAd".
    void advertisementReply(const QVariant& reply);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void reachabilityReport(Reachability::Status status);
    void startCountdown();
    void setSkipFonts();
    // Makes the skip view, hidden (once the launch screen's first frame is out).
    void makeSkipView();

    QPointer<RWImageView> m_qidongtuImage;
    QPointer<QWidget> m_passView;
    QPointer<QLabel> m_passNumber;
    TapGestureRecognizer* m_skipTap = nullptr;
    QString m_adUrl;
    bool m_adShown = false;
};

} // namespace rwa
