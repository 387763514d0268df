#pragma once
// The footer row of the arrangement lists: "查看失效的约会" with a glyph, which
// opens the expired dates of the list on view through its delegate.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>

namespace rwa {

class DatingArrangeLoseEffectiveCellDelegate {
public:
    virtual ~DatingArrangeLoseEffectiveCellDelegate() = default;
    virtual void datingArrangeLoseEffectiveInfo() = 0;
};

class DatingArrangeLoseEffectiveCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("datingArrangeLoseCell"); }
    static constexpr double kRowHeight = 60;

    explicit DatingArrangeLoseEffectiveCell(const QString& reuseIdentifier = DatingArrangeLoseEffectiveCell::reuseIdentifier(),
                                            QWidget* parent = nullptr);
    static DatingArrangeLoseEffectiveCell* cellWithTableView(TableView& tableView);

    void setDelegate(DatingArrangeLoseEffectiveCellDelegate* delegate, QObject* lifetime);
    QLabel* loseEffectiveLbl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DatingArrangeLoseEffectiveCellDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLife;
    bool m_pressed = false;
};

} // namespace rwa
