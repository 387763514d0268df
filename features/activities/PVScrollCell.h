#pragma once
// The picture strip above an information list: pages of pictures the width of the
// screen, with "n / count" under them. The pictures' sizes are fetched first; once
// all are known the strip is built, each picture as high as the tallest placed so
// far. A picture that cannot be fetched is left out. A tap opens the photo viewer at
// that picture on the holder's stack, with the pictures the strip shows.
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace rwa {

class PagedScrollView;
class RWImageView;
class ViewController;

class PVScrollCell : public QWidget {
    Q_OBJECT
public:
    explicit PVScrollCell(QWidget* parent = nullptr);
    ~PVScrollCell() override;

    PagedScrollView* scrollview = nullptr;
    QLabel* frist = nullptr;
    QLabel* line = nullptr;
    QLabel* coutntitle = nullptr;
    // A dark pill behind the counter, so its white digits read over a light background
    // too (under a picture shorter than the strip).
    QWidget* counterBack = nullptr;

    QStringList data;
    QPointer<ViewController> fuself;
    double width = 0;
    double height = 0;
    qint64 count = 0;
    qint64 i = 0;

    // Fetches the pictures' sizes, then fills the strip; `built` runs once it is filled.
    void refreshUI(const QStringList& paths, std::function<void()> built = {});
    double viewHeight() const { return height; }
    bool isBuilt() const { return m_built; }
    // The placed picture views, in order, and their paths (what a tap hands the viewer).
    QList<RWImageView*> pictureViews() const;
    QStringList shownPaths() const { return m_shown; }

public slots:
    void onClick(RWImageView* sender);

signals:
    void stripBuilt();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place(const QList<QSize>& sizes);
    void scrollViewDidScroll();
    void layoutLabels();

    QStringList m_shown;
    int m_generation = 0;
    bool m_built = false;
};

} // namespace rwa
