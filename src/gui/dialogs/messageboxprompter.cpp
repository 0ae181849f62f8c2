/*
 * Translates a prompter question into a QMessageBox, runs it modally and translates the pressed
 * button back into an Answer. Show uses ToButton in both directions, so each answer must keep a
 * standard button of its own. The captions come from ButtonText and replace the texts Qt would
 * supply.
 */
#include "gui/dialogs/messageboxprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kvr {

namespace {

QMessageBox::StandardButton ToButton(IPrompter::Answer answer)
{
    using A = IPrompter::Answer;
    switch (answer) {
    case A::Ok:
        return QMessageBox::Ok;
    case A::Cancel:
        return QMessageBox::Cancel;
    case A::Yes:
        return QMessageBox::Yes;
    case A::No:
        return QMessageBox::No;
    case A::Abort:
        return QMessageBox::Abort;
    case A::Retry:
        return QMessageBox::Retry;
    case A::Ignore:
        return QMessageBox::Ignore;
    }
    // Reached only by a value outside the enum; the cases above cover the named answers without a
    // default.
    return QMessageBox::Ok;
}

QString ButtonText(IPrompter::Answer answer)
{
    using A = IPrompter::Answer;
    switch (answer) {
    case A::Ok:
        return QStringLiteral("OK");
    case A::Cancel:
        return QStringLiteral("Abbrechen");
    case A::Yes:
        return QStringLiteral("&Ja");
    case A::No:
        return QStringLiteral("&Nein");
    case A::Abort:
        return QStringLiteral("&Abbrechen");
    case A::Retry:
        return QStringLiteral("&Wiederholen");
    case A::Ignore:
        return QStringLiteral("&Ignorieren");
    }
    return QString();
}

QMessageBox::Icon ToIcon(IPrompter::Kind kind)
{
    switch (kind) {
    case IPrompter::Kind::Information:
        return QMessageBox::Information;
    case IPrompter::Kind::Warning:
        return QMessageBox::Warning;
    case IPrompter::Kind::Error:
        return QMessageBox::Critical;
    case IPrompter::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// The window active at the moment becomes the parent; there may be none, and the box then stands
// alone.
IPrompter::Answer TMessageBoxPrompter::Show(Kind kind, const QString& title, const QString& text,
                                            const QList<Answer>& buttons, Answer defaultButton)
{
    QMessageBox box(ToIcon(kind), title.isEmpty() ? QApplication::applicationDisplayName() : title,
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // A caller that names no buttons still gets one to close the box with, so `shown` is never
    // empty and first() below is valid.
    const QList<Answer> shown = buttons.isEmpty() ? QList<Answer>{Answer::Ok} : buttons;
    for (const Answer answer : shown)
        box.addButton(ToButton(answer))->setText(ButtonText(answer));
    // Comes after the buttons are added, because Qt looks for the default among those already in
    // the box.
    box.setDefaultButton(ToButton(defaultButton));
    const int chosen = box.exec();
    // If no offered button matches, the fallback prefers Cancel, then No, then the first button:
    // {Yes, No} gives No, {Ok} gives Ok.
    for (const Answer answer : shown) {
        if (ToButton(answer) == chosen)
            return answer;
    }
    // Closed without a button: the escape answer of the box.
    return shown.contains(Answer::Cancel) ? Answer::Cancel
                                          : (shown.contains(Answer::No) ? Answer::No : shown.first());
}

} // namespace kvr
