#pragma once
// A row of the confirmed dates: the other member's picture (the full row width less
// 10 at 414 x 310), "<name>的约会", the restaurant and the time ("处理中..." while the
// service is arranging the date), the date's number, when it was agreed, and the
// date's status on a button.
#include "foundation/models/DeterModel.h"
#include "platform/views/TableView.h"

#include <QLabel>
#include <QPushButton>

namespace rwa {

class RWImageView;

class DeterCell : public TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("DeterCell"); }
    static constexpr double kTextHeight = 74;

    explicit DeterCell(const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);

    RWImageView* imageview() const { return m_image; }
    QLabel* name() const { return m_name; }
    QLabel* dress() const { return m_dress; }
    QLabel* time() const { return m_time; }
    QLabel* idtitle() const { return m_idtitle; }
    QLabel* oktime() const { return m_oktime; }
    QPushButton* iphonebutton() const { return m_iphonebutton; }
    QWidget* bgview() const { return m_bgview; }

    void refreshUI(const rwa::DeterModel& model);

    // The texts a row shows for `model`.
    struct Texts {
        QString name, dress, time, button, idtitle, oktime;
    };
    static Texts textsFor(const rwa::DeterModel& model);
    // Draws once off screen, each in the font the row shows it in, the texts of the rows
    // for the first `count` of `models`: rows first painted afterwards find their glyphs made.
    static void drawTextsAhead(const QList<rwa::DeterModel>& models, qsizetype count);
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void layoutTimeLine();

private:
    QWidget* m_bgview = nullptr;
    RWImageView* m_image = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_dress = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_idtitle = nullptr;
    QLabel* m_oktime = nullptr;
    QPushButton* m_iphonebutton = nullptr;
};

} // namespace rwa
