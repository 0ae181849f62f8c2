// The message-box prompter answers with the button clicked, its buttons reading in German.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/dialogs/messageboxprompter.h"

namespace kvr {
namespace {

TEST(MessageBoxPrompterTest, ButtonsReadInGermanAndTheClickedOneAnswers)
{
    using A = IPrompter::Answer;
    QStringList texts;
    // Show() blocks until the box is answered, so the click is queued beforehand and runs in the
    // box's own event loop.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        // The loop goes on after the click, so all six texts are collected whatever place the No
        // button has.
        for (QAbstractButton* button : box->buttons()) {
            texts << button->text();
            if (button->text() == QStringLiteral("&Nein"))
                button->click();
        }
    });
    TMessageBoxPrompter prompter;
    const A answer =
        prompter.Show(IPrompter::Kind::Confirmation, QStringLiteral("Frage"), QStringLiteral("Weiter?"),
                      {A::Yes, A::No, A::Cancel, A::Ok, A::Retry, A::Ignore}, A::Yes);
    EXPECT_EQ(answer, A::No);
    // The order of the buttons depends on the platform's style; sorting makes the comparison
    // independent of it.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"&Ignorieren", "&Ja", "&Nein", "&Wiederholen", "Abbrechen", "OK"}));
}

} // namespace
} // namespace kvr
