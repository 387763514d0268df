#pragma once
// One partner restaurant: its main picture, the picture and menu strips, its data
// rows and the button to its location. Opened by the restaurants list with ID set
// and the restaurant's name as title. The strips and rows stand below the main
// picture: they move down once its size (or the placeholder's) is known.
#include "features/dating/ConfirmedPieces.h"
#include "features/dating/RestDetailCell.h"
#include "features/dating/RestScrollCell.h"
#include "foundation/ui/RWImageView.h"
#include "features/dating/PicsModel.h"
#include "features/dating/RestaurantModel.h"
#include "foundation/ui/OneBaseViewController.h"

#include <QList>
#include <QPointer>

namespace rwa {


class RestDetailController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit RestDetailController(QObject* parent = nullptr);
    ~RestDetailController() override;

    QString ID;

    DocumentScrollView* scrollview() const { return m_scroll; }
    RWImageView* imageview() const { return m_image; }
    RestScrollCell* strips() const { return m_strips; }
    RestDetailCell* rows() const { return m_rows; }
    const RestaurantModel& model() const { return m_model; }
    const QList<PicsModel>& data() const { return m_data; }
    const QList<PicsModel>& menudata() const { return m_menudata; }

public slots:
    // The map button: the restaurant's location.
    void position();

protected:
    void viewDidLoad() override;

private:
    void handleReply(const QVariantMap& reply);
    void fill(const QVariantMap& reply);
    void relayout();

    QPointer<DocumentScrollView> m_scroll;
    QPointer<RWImageView> m_image;
    QPointer<RestScrollCell> m_strips;
    QPointer<RestDetailCell> m_rows;
    RestaurantModel m_model;
    QList<PicsModel> m_data;
    QList<PicsModel> m_menudata;
    double m_pictureHeight = 0;
};

} // namespace rwa
