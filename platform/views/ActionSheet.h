#pragma once
// An action sheet with a block callback: an optional title, an optional destructive
// button, other buttons and an optional cancel button, in a panel that slides up
// from the bottom of the window it is shown in over a dimmed background.
//
// Button indices run in the order the buttons are listed: the destructive button
// first (0), then the other buttons, then the cancel button last. A tap on a
// button, or dismissWithClickedButtonIndex, calls the callback once with the index
// and slides the sheet away; a tap on the dimmed background counts as the cancel
// button (it does nothing when there is none). The sheet deletes itself once gone.
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/views/Animation.h"

class QLabel;

namespace rwa {

class ActionSheet : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(ActionSheet& sheet, int buttonIndex)>;

    static constexpr qint64 kAnimationMs = 250;
    static constexpr double kDimAlpha = 0.4;
    static constexpr int kButtonHeight = 50;
    static constexpr int kCancelGap = 6;

    ActionSheet(const QString& title, const QString& cancelTitle, const QString& destructiveTitle, const QStringList& otherTitles,
                Callback callback);
    ~ActionSheet() override;

    // Shows the sheet over the window of `view` (covering all of it, bars included);
    // animated slides up and fades the dim in.
    void showInView(QWidget* view, bool animated = true);
    // Calls the callback with `index` (when the index names a button) and takes the sheet away.
    void dismissWithClickedButtonIndex(int index, bool animated);

    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancel; }           // -1 without a cancel button
    int destructiveButtonIndex() const { return m_destructive; } // -1 without a destructive button
    QString title() const { return m_title; }
    bool isVisibleSheet() const { return m_shown && !m_dismissing; }

    QWidget* panel() const { return m_panel; }
    QWidget* dimView() const { return m_dim; }
    QPushButton* button(int index) const;

    // Escape on the window: the cancel button's tap; false (the sheet stays) without one.
    Q_INVOKABLE bool closeByEscape();

    // Every sheet that is shown now (used to close pop-ups app-wide).
    static QList<ActionSheet*> visibleSheets();

signals:
    void clickedButtonAtIndex(int index);
    void dismissed(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    int panelHeight() const;
    QRectF shownFrame() const;
    QRectF hiddenFrame() const;
    void finishDismiss(int index);

    QString m_title;
    QStringList m_titles;
    int m_cancel = -1;
    int m_destructive = -1;
    Callback m_callback;
    QWidget* m_dim = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QList<QPushButton*> m_buttons;
    QPointer<Animation> m_panelAnimation;
    QPointer<Animation> m_dimAnimation;
    bool m_shown = false;
    bool m_dismissing = false;
};

} // namespace rwa
