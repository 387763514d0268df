#pragma once
// One option row of the registration's option pages: its title and a round mark,
// full ("bgbutton") when the option is the chosen one, hollow ("button") otherwise.
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace rwa {

class RadioCell : public TableViewCell {
    Q_OBJECT
public:
    explicit RadioCell(const QString& reuseIdentifier = QStringLiteral("RadioCell"), QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QPushButton* button() const { return m_button; }
    // "bgbutton" or "button".
    void setMark(const QString& imageName);
    QString mark() const { return m_mark; }

private:
    QPointer<QLabel> m_title;
    QPointer<QPushButton> m_button;
    QString m_mark;
};

} // namespace rwa
