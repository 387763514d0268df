#pragma once
// A titled cloud of rounded coloured labels with a count: the member card shows
// the member's mate criteria and the recommended criteria in two of them. Labels
// flow left to right and wrap when they would pass the screen's width - 45;
// colours alternate by position (blue first when `isBlue`). Without texts an
// empty-state line (glyph and text) shows instead. After refreshTerm() `height`
// is what the view needs; its owner sizes it to that.
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace rwa {

class TermView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLabelHeight = 30;
    static constexpr double kRowStep = 40;
    static constexpr double kEmptyHeight = 59;

    explicit TermView(QWidget* parent = nullptr);

    bool isBlue = false;
    double height = kEmptyHeight;

    QLabel* title = nullptr;
    QLabel* numberLabel = nullptr;
    QLabel* line = nullptr;
    QLabel* actionTitle = nullptr;
    QLabel* actionIcon = nullptr;
    QWidget* labelView = nullptr;
    QWidget* actionview = nullptr;

    // Refills the cloud from the texts, writes the count and sets `height`.
    void refreshTerm(const QStringList& texts);
    // The cloud's labels, in order.
    QList<QLabel*> termLabels() const;

    static QColor blue();
    static QColor pink();

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutChrome();

    QList<QLabel*> m_labels; // made once, in order; those past the texts are hidden
};

} // namespace rwa
