#pragma once
// The introduction step: a self-introduction saved for the member, then the
// contact-id step.
#include "features/account/RegistrationStep.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class PresentViewController : public RegistrationStep {
    Q_OBJECT
public:
    // Where the form panel rests when no keyboard pushes it up; the text view's place in it.
    static constexpr double kPanelRestY = 31;
    // The panel's top strip, over the page, that holds the step dots.
    static constexpr double kPanelStrip = 22;
    static constexpr double kTextTop = 96;
    static constexpr double kTextHeight = 180;

    explicit PresentViewController(QObject* parent = nullptr);
    ~PresentViewController() override;

    QPlainTextEdit* textview()
    {
        view();
        return m_textview;
    }
    QPushButton* nextBtn()
    {
        view();
        return m_next;
    }

public slots:
    void next();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_bgview;
    // The field whose events the screen watches (compared as an object only: it may be going).
    QObject* m_filtered = nullptr;
    QPointer<QPlainTextEdit> m_textview;
    QPointer<QPushButton> m_next;
};

} // namespace rwa
