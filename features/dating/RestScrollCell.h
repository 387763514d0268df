#pragma once
// A restaurant's two thumbnail strips, its pictures and its menu, switched by two
// tab buttons, on the restaurant screen and in a confirmed date's detail. Each
// thumbnail (100 x 100, 5 points apart, tag = position + 1) opens the photo viewer on
// its strip at that position: mode 3 with PicsModel records on the restaurant screen,
// mode 5 with path texts in the date detail. The viewer is pushed on fuself's stack.
//
// The strips and the first tab are filled once, when the owner hands over the data;
// a later layout or resize keeps the chosen tab and one thumbnail per entry.
#include "platform/views/ViewController.h"
#include "features/dating/PicsModel.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <QLabel>
#include <QPushButton>

namespace rwa {

class DocumentScrollView;
class RWImageView;

class RestScrollCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPicturesTabTag = 101;
    static constexpr int kMenuTabTag = 102;
    static constexpr double kThumbSide = 100;
    static constexpr double kThumbStep = 105;
    static constexpr int kRestaurantMode = 3;
    static constexpr int kDateDetailMode = 5;

    explicit RestScrollCell(QWidget* parent = nullptr);
    ~RestScrollCell() override;

    // The panel's own height.
    static double panelHeight();

    // Restaurant screen: the pictures ("room") and the menu records, in reply order.
    void setRestaurantPictures(const QList<PicsModel>& rooms, const QList<PicsModel>& menu);
    // Date detail (isDeterDail): picture and menu paths.
    void setDatePictures(const QStringList& pictures, const QStringList& menu);

    QVariantList imagedata; // picture records (the PicsModel keys) or path texts
    QVariantList menumdata;
    QPointer<ViewController> fuself;
    bool isDeterDail = false;

    QPushButton* button1() const { return m_button[0]; }
    QPushButton* button2() const { return m_button[1]; }
    QPushButton* button3() const { return m_button[2]; }
    QPushButton* button4() const { return m_button[3]; }
    QLabel* label(int n) const { return m_bar[n - 1]; } // 1 to 4
    DocumentScrollView* scrollview() const { return m_strip[0]; }
    DocumentScrollView* scrollview1() const { return m_strip[1]; }
    // Whether the pictures tab is the chosen one.
    bool picturesTabActive() const;

    // What the last thumbnail tap opened.
    struct ViewerRequest {
        int mode = 0;
        QVariantList list;
        int index = 0;
    };
    ViewerRequest lastViewerRequest() const { return m_lastRequest; }

public slots:
    void button(QPushButton* sender);
    void onClick(RWImageView* thumbnail);

signals:
    void viewerRequested(int mode, const QVariantList& list, int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fill();
    void fillStrip(DocumentScrollView* strip, const QVariantList& entries);
    void layoutParts();

    QPushButton* m_button[4] = {};
    QLabel* m_bar[4] = {};
    QWidget* m_review[2] = {};
    DocumentScrollView* m_strip[2] = {};
    ViewerRequest m_lastRequest;
    bool m_filled = false;
};

// The path of a strip entry: a record's "PicPath" or the text itself.
QString stripEntryPath(const QVariant& entry);

} // namespace rwa
