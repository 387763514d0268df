#include "platform/views/SingleLineFields.h"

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

// Every edit of the field passes here before it is taken: line breaks go, the cursor
// keeps its place in what is left, and anything else is accepted as it is.
class WithoutLineBreaks : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        int removedBeforeCursor = 0;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (isLineBreak(input.at(i))) {
                if (i < pos) ++removedBeforeCursor;
                continue;
            }
            input[kept++] = input.at(i);
        }
        input.truncate(kept);
        pos -= removedBeforeCursor;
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
