#pragma once
// One free-text screen with two uses: the member's own introduction (loaded from and
// saved to the service; `isUseridea` NO) and feedback to the service (`isUseridea`
// YES). The opener sets the title. The edit item saves; the back item never does.
#include "foundation/ui/OneBaseViewController.h"

#include <QPlainTextEdit>
#include "foundation/ui/Alert.h"

#include <QPointer>
#include <QPushButton>

namespace rwa {

class IntroduceViewController : public OneBaseViewController {
    Q_OBJECT
public:
    explicit IntroduceViewController(QObject* parent = nullptr);
    ~IntroduceViewController() override;

    bool isUseridea = false;

    QPlainTextEdit* IntroduceText();
    // The introduction's reply came as an object.
    bool loaded() const { return m_loaded; }
    // The dialog on view, if any.
    Alert* dialog() const { return m_dialog; }

public slots:
    void load();
    void Modify() override;
    void goBackAction() override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endEditing();
    void showDialog(const QString& title, const QString& message, bool leave, bool hideBar);

    QPointer<QPlainTextEdit> m_text;
    QPointer<Alert> m_dialog;
    bool m_loaded = false;
};

} // namespace rwa
