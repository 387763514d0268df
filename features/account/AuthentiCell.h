#pragma once
// The content of the identity verification screen: a banner, the name form or the
// approved name, the photo form or the photo's review state, and the submit button.
// The four containers start hidden; the screen shows what the review states call for.
//
// Object names: "auImage"; "noUserView" ("nametext" tag 100, "numbertext" tag 200,
// "noUserIcon"); "userPassView" ("username", "usernum", "passUSerIcon");
// "noPhotoView" ("userImage", "UserIcon"); "PassPhotoView" ("passPhotoText",
// "passPhotoIcon"); "commint".
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace rwa {

class RWImageView;

class AuthentiCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameTag = 100;
    static constexpr int kNumberTag = 200;
    static QString underReviewText() { return QStringLiteral("身份证照片审核中，请耐心等待！"); }

    explicit AuthentiCell(QWidget* parent = nullptr);

    // Lays the parts out from the current sizes (banner height, photo size).
    void relayout();
    // The most the photo may grow while the submit button stays on the screen.
    double roomForPhoto() const;
    // Ends editing of the two fields.
    void hide();

    RWImageView* auImage = nullptr;
    double auImageHeight = 0;
    QWidget* noUserView = nullptr;
    QLineEdit* nametext = nullptr;
    QLineEdit* numbertext = nullptr;
    QPushButton* noUserIcon = nullptr;
    QWidget* userPassView = nullptr;
    QLabel* username = nullptr;
    QLabel* usernum = nullptr;
    QLabel* passUSerIcon = nullptr;
    QWidget* noPhotoView = nullptr;
    RWImageView* userImage = nullptr;
    QLabel* UserIcon = nullptr;
    QWidget* PassPhotoView = nullptr;
    QLabel* passPhotoText = nullptr;
    QLabel* passPhotoIcon = nullptr;
    double viewWidth = 0;
    double imageWidth = 0;
    double imageHeight = 0;
    QPushButton* commint = nullptr;
};

} // namespace rwa
