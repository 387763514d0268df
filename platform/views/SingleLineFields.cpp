#include "platform/views/SingleLineFields.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace rwa::SingleLineFields {

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Every edit of the field passes here before it is taken. Line breaks at the start or
// the end of the text go (a number copied with the end of its line); a run of them
// between two words becomes one blank, so the lines of a pasted text stay apart as
// words ("Hello\nWorld" is "Hello World"), unless a blank already parts them. The
// cursor keeps its place in what is left; anything else is accepted as it is.
class WithoutLineBreaks : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size();) {
            if (!isLineBreak(input.at(i))) {
                kept += input.at(i++);
                continue;
            }
            qsizetype end = i;
            while (end < input.size() && isLineBreak(input.at(end))) ++end;
            const bool between = !kept.isEmpty() && end < input.size() && !kept.back().isSpace() && !input.at(end).isSpace();
            if (between) kept += QLatin1Char(' ');
            const int breaksBeforeCursor = int(std::clamp<qsizetype>(pos - i, 0, end - i));
            if (breaksBeforeCursor > 0) cursor -= breaksBeforeCursor - (between ? 1 : 0);
            i = end;
        }
        if (kept.size() != input.size() || kept != input) input = kept;
        pos = cursor;
        return Acceptable;
    }
};

const char* const kDigitsWatched = "rwaDigitsWatched";

// A field that asks for the number pad takes digits only: what the member types or
// pastes loses everything else, the cursor keeping its place. Text the app sets (a
// masked number) is left as it is.
void keepDigitsOnly(QLineEdit* field)
{
    if (!(field->inputMethodHints() & Qt::ImhDigitsOnly)) return;
    const QString text = field->text();
    const int cursor = field->cursorPosition();
    QString kept;
    int removedBeforeCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) kept += c;
        else if (i < cursor) ++removedBeforeCursor;
    }
    if (kept == text) return;
    field->setText(kept);
    field->setModified(true); // typed by the member, as far as the screen is concerned
    field->setCursorPosition(cursor - removedBeforeCursor);
}

class Watcher : public QObject {
public:
    explicit Watcher(QObject* parent) : QObject(parent), m_validator(new WithoutLineBreaks(this)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field && !field->validator()) field->setValidator(m_validator);
            if (field && !field->property(kDigitsWatched).toBool()) {
                field->setProperty(kDigitsWatched, true);
                connect(field, &QLineEdit::textEdited, field, [field] { keepDigitsOnly(field); });
            }
        }
        return false;
    }

private:
    WithoutLineBreaks* m_validator;
};

QPointer<Watcher>& watcher()
{
    static QPointer<Watcher> w;
    return w;
}

} // namespace

void install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || watcher()) return;
    watcher() = new Watcher(app);
    app->installEventFilter(watcher());
}

} // namespace rwa::SingleLineFields
