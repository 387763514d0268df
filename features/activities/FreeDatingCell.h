#pragma once
// The invitation block an information page can carry: the member's invitation code
// (`title`, filled by the page's loadFreeDating) and a friend's phone number
// (`textfiled`); commit() sends the invitation ("/Personal/SendInviteCode") and, once
// the service says "success" "1", pops the holding page (`asview`). Every answer's
// "info" shows as a toast at the screen height / 1.35.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace rwa {

class ASViewController;

class FreeDatingCell : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 170;
    static constexpr double kToastDivisor = 1.35;

    explicit FreeDatingCell(QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLineEdit* textfiled() const { return m_field; }
    QPushButton* commitButton() const { return m_commit; }
    // The page that holds the block.
    QPointer<ASViewController> asview;

    // Whether a phone number may be invited: eleven digits beginning 13, 15 or 18.
    static bool validPhone(const QString& text);

public slots:
    void commit();

private:
    QPointer<QLabel> m_title;
    QPointer<QLineEdit> m_field;
    QPointer<QPushButton> m_commit;
};

} // namespace rwa
