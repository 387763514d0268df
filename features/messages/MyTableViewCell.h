#pragma once
// A chat row: the author's round avatar beside a speech bubble. Own messages sit on
// the right, the counterpart's on the left. A one-line message gets a bubble that
// fits it; a longer one a bubble of fixed width that grows downward. A tap on the
// avatar posts "messageRight" (own) or "messageLeft" (the counterpart's).
#include "features/messages/DataModel.h"
#include "platform/views/TableView.h"

#include <QLabel>

namespace rwa {

class MyLable;

class MyTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr double kAvatarSide = 44;
    static constexpr double kFontSize = 17;

    explicit MyTableViewCell(const QString& reuseIdentifier = QStringLiteral("RWA"), QWidget* parent = nullptr);

    // Lays the row out for a message and keeps it in model2.
    void setCellWithModel(const DataModel& model);

    // The row height of a message: its text's height in the 17-point system font
    // within the screen width less 143, plus 30.
    static double rowHeight(const QString& message);
    static double textHeight(const QString& message);

    QLabel* headImageView() const { return m_head; }
    QLabel* messageImageView() const { return m_bubble; }
    MyLable* messageLable() const { return m_label; }
    const DataModel& model2() const { return m_model; }
    QString strTitle;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createUI();
    QLabel* m_head = nullptr;
    QLabel* m_bubble = nullptr;
    MyLable* m_label = nullptr;
    DataModel m_model;
};

} // namespace rwa
