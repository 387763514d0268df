#pragma once
// The form for a new phone number (index 0) or a new e-mail address (index 1) with
// a code sent to it. It sends its own requests; after a change the holding screen
// goes back.
//
// Object names: "field1" (tag 100), "field2" (tag 200), "button1" (tag 201, the
// code), "button2" (tag 202, the change).
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace rwa {

class SettingsViewController;

class NumberCell : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCodeButtonTag = 201;
    static constexpr int kChangeButtonTag = 202;
    static constexpr double kHeight = 190;

    explicit NumberCell(QWidget* parent = nullptr);

    QLineEdit* field1 = nullptr;
    QLineEdit* field2 = nullptr;
    QPushButton* button1 = nullptr;
    QPushButton* button2 = nullptr;
    qint64 index = 0;
    QPointer<SettingsViewController> setview;

    // The code button's title of this kind.
    QString normalTitle() const;
    void setIndex(qint64 i);

    void Modify(int tag);
    void startTime();
    static bool validateEmail(const QString& text);
    static bool checkTelNumber(const QString& text);
    static bool checkCaptcha(const QString& text);

private:
    void handleReply(const QString& path, int tag, const QVariant& reply);
};

} // namespace rwa
