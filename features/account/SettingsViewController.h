#pragma once
// One account edit, chosen by `index`: 0 password, 1 display name, 2 phone number,
// 3 e-mail address, 4 QQ, Weibo and WeChat ids. The bar's edit button sends the
// edits of 0, 1 and 4; the phone and e-mail forms send their own.
#include "features/account/NumberCell.h"
#include "features/account/SettingsCell.h"
#include "foundation/ui/OneBaseViewController.h"

#include <QLineEdit>
#include <QPointer>

namespace rwa {

class SettingsViewController : public OneBaseViewController {
    Q_OBJECT
public:
    static constexpr double kToastDivisor = 1.35;
    static constexpr int kMaxNameWeight = 7;
    static constexpr int kMaxPasswordLength = 16;

    explicit SettingsViewController(QObject* parent = nullptr);
    ~SettingsViewController() override;

    qint64 index = 0;
    QString text;
    QString username;

    SettingsCell* setview1()
    {
        view();
        return m_setview1;
    }
    NumberCell* numberCell()
    {
        view();
        return m_numberCell;
    }
    // The field tagged 1, 2 or 3 (rows of indexes 0 and 4), or 100 (display name).
    QLineEdit* fieldTagged(int tag);
    bool contactsLoaded() const { return m_contactsLoaded; }

    // Weight of a text: non-zero bytes of its UTF-16 units, plus one, halved.
    static int stringConvertToInt(const QString& text);

    void LoadData();
    void Modify() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettingsCell* addRow(double y, const QString& title, const QString& placeholder, int tag);
    void nameEdited(const QString& newText);
    void handleReply(const QVariant& reply, const QString& newName);
    void resignFields();

    QPointer<SettingsCell> m_setview1;
    QPointer<NumberCell> m_numberCell;
    QString m_lastName; // the display-name field's text before the current keystroke
    bool m_contactsLoaded = false;
};

} // namespace rwa
