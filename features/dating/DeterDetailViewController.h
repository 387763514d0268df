#pragma once
// The detail of one confirmed date. Opened with plain construction; the opener
// sets the date (only its "DatingNo" is used) and pushes it. While on view the
// app-wide screen code is 6 (a date detail), which keeps the push routing from
// opening the same date again.
#include "foundation/models/DeterModel.h"
#include "platform/views/ViewController.h"

namespace rwa {

class DeterDetailViewController : public ViewController {
    Q_OBJECT
public:
    static constexpr qint64 kScreenCode = 6;

    explicit DeterDetailViewController(QObject* parent = nullptr);
    ~DeterDetailViewController() override;

    // The date shown; the screen loads "/Dating/GetConfirmDatingDtl" for its DatingNo.
    const rwa::DeterModel& DeterModel() const { return m_model; }
    void setDeterModel(const rwa::DeterModel& model) { m_model = model; }

protected:
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    rwa::DeterModel m_model;
};

} // namespace rwa
