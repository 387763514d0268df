#pragma once
// Registration step 2: display name, sex, birth date and an optional invitation
// code (typed or read from a QR code). It creates the account with the number and
// password that step 1 holds, keeps the new member id and token and presents the
// option pages.
#include "features/account/RegistrationStep.h"
#include "foundation/ui/PickerView.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace rwa {


class PhotoViewController : public RegistrationStep {
    Q_OBJECT
public:
    static constexpr int kManTag = 201;
    static constexpr int kWomanTag = 202;

    explicit PhotoViewController(QObject* parent = nullptr);
    ~PhotoViewController() override;

    QString qq;
    QString wx;

    // Width of a text in name units (non-zero bytes of its UTF-16 form, plus one, halved).
    static int stringConvertToInt(const QString& text);

    QLineEdit* userText()
    {
        view();
        return m_userText;
    }
    QLineEdit* scanField()
    {
        view();
        return m_scanField;
    }
    QPushButton* nextBtn()
    {
        view();
        return m_nextBtn;
    }
    QPushButton* manbutton()
    {
        view();
        return m_man;
    }
    QPushButton* womanbutton()
    {
        view();
        return m_woman;
    }
    QPushButton* scanBtn()
    {
        view();
        return m_scanBtn;
    }
    PickerView* datePickerView()
    {
        view();
        return m_datePicker;
    }
    QPushButton* currentSelectBtn() const { return m_current; }
    QStringList yearArray() const { return m_years; }
    QStringList monthArray() const { return m_months; }
    QStringList dayArray() const { return m_days; }

    void getDateDataSource();
    // After a wheel moved: keeps the day within the chosen month.
    void pickerViewDidSelectRow(int row, int component);
    // The name field's change check; true when the change is accepted.
    bool shouldChangeName(const QString& replacement);

public slots:
    void next();
    void choose(QPushButton* button);
    void scan();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void returenActivity();
    void paintSex(QPushButton* button, bool chosen);
    // The check of one change against the name's text before it: refuses (falling
    // back to `m_username` with the toast) or remembers that text as `m_username`.
    bool admitNameChange(const QString& before);
    // Edits that passed no key or input-method check (pastes, drops, inserts) are
    // replayed as if typed one character at a time.
    void nameEdited(const QString& edited);

    QPointer<QWidget> m_bgview;
    // The field whose events the screen watches (compared as an object only: it may be going).
    QObject* m_filtered = nullptr;
    QPointer<QLineEdit> m_userText, m_scanField;
    QPointer<QPushButton> m_nextBtn, m_man, m_woman, m_scanBtn, m_current;
    QPointer<PickerView> m_datePicker;
    QStringList m_years, m_months, m_days;
    QString m_username;
    QString m_shownName;       // the name field's text before the edit under way
    bool m_nameVetted = false; // a key or input-method commit checked in the filter is being applied
    int m_year = 0, m_month = 0, m_day = 0;
};

} // namespace rwa
