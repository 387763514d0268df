#pragma once
// A label whose wrapped text breaks as sizeWithFont measures it (at a word's end, inside
// a word only when it alone is longer than a line: a link, a run of letters), so that a
// view sized by that measure shows all of its text. A text longer than the label is high
// shows the lines that fit, the last one ending in "…", as a phone's label of any number
// of lines truncates its tail. Unwrapped, it draws as any label.
#include <QLabel>
#include <QStringList>

namespace rwa {

class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    // The lines it draws, wrapped, at its width and height (the last one elided when the
    // text goes on below it).
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace rwa
