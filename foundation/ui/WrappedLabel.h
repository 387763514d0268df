#pragma once
// A label whose wrapped text breaks as sizeWithFont measures it (at a word's end, inside
// a word only when it alone is longer than a line: a link, a run of letters), so that a
// view sized by that measure shows all of its text. Unwrapped, it draws as any label.
#include <QLabel>

namespace rwa {

class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace rwa
