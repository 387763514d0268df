#pragma once
// The follow-up after a date: opened with plain construction, given the date's
// number and presented as the root of its own navigation stack.
#include "platform/views/ViewController.h"

#include <QString>

namespace rwa {

class MemberViewController : public ViewController {
    Q_OBJECT
public:
    explicit MemberViewController(QObject* parent = nullptr);
    ~MemberViewController() override;

    // The date whose follow-up the screen loads ("/Dating/GetMemberFollow") when its view loads.
    QString DatingNo() const { return m_datingNo; }
    void setDatingNo(const QString& datingNo) { m_datingNo = datingNo; }

private:
    QString m_datingNo;
};

} // namespace rwa
