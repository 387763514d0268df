#pragma once
// The introduction step: a self-introduction saved for the member, then the
// contact-id step.
#include "platform/views/ViewController.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class PresentViewController : public ViewController {
    Q_OBJECT
public:
    explicit PresentViewController(QObject* parent = nullptr);
    ~PresentViewController() override;

    QPlainTextEdit* textview() { view(); return m_textview; }
    QPushButton* nextBtn() { view(); return m_next; }

public slots:
    void next();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_bgview;
    QPointer<QPlainTextEdit> m_textview;
    QPointer<QPushButton> m_next;
};

} // namespace rwa
