/*
 * Checks that a failed TGuiValidator check makes the control visible, gives it the focus, shows
 * one message and then throws SilentAbort. SetUp builds a window with two edits, puts the focus on
 * the one that is not checked and installs a prompter that records messages instead of opening
 * dialogs. TearDown takes the prompter out again before the fixture that owns it is destroyed.
 */
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/prompter.h"

using namespace kvr;

namespace {

/// Records every message and notes which widget had the focus when it was shown.
class ScriptedPrompter : public IPrompter
{
public:
    struct Shown
    {
        Kind kind;
        QString text;
        QList<Answer> buttons;
        QWidget* focus;
    };
    QList<Shown> shown;
    QWidget* window = nullptr;

    Answer Show(Kind kind, const QString&, const QString& text, const QList<Answer>& buttons,
                Answer defaultButton) override
    {
        // QWidget::focusWidget gives the child last focused within this window, so the result does
        // not depend on the window being active on the desktop.
        shown << Shown{kind, text, buttons, window ? window->focusWidget() : nullptr};
        return defaultButton;
    }
};

class GuiValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout and both edits become children of m_window, which deletes them; the raw
        // pointers own nothing.
        auto* layout = new QVBoxLayout(&m_window);
        m_first = new QLineEdit(&m_window);
        m_name = new QLineEdit(&m_window);
        layout->addWidget(m_first);
        layout->addWidget(m_name);
        m_window.show();
        m_first->setFocus();
        m_prompter.window = &m_window;
        SetPrompter(&m_prompter);
    }
    void TearDown() override { SetPrompter(nullptr); }

    QWidget m_window;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_name = nullptr;
    ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(GuiValidatorTest, ChecksThatHoldShowNothing)
{
    EXPECT_NO_THROW(TGuiValidator::Check(true, m_name, IPrompter::Kind::Error, "never shown"));
    m_name->setText("Muster");
    EXPECT_NO_THROW(TGuiValidator::CheckNotEmpty(m_name, "Bitte geben Sie Ihren Namen ein."));
    EXPECT_TRUE(m_prompter.shown.isEmpty());
}

TEST_F(GuiValidatorTest, FailedChecksShowTheControlAndTheMessageThenAbortSilently)
{
    struct Case
    {
        const char* what;
        std::function<void()> check;
        IPrompter::Kind kind;
        QString text;
    };
    // Hidden once, before the loop: the first case has to make the control visible, and it stays
    // so for the second.
    m_name->hide();
    const Case cases[] = {
        {"empty edit", [&] { TGuiValidator::CheckNotEmpty(m_name, "Bitte geben Sie Ihren Namen ein."); },
         IPrompter::Kind::Warning, "Bitte geben Sie Ihren Namen ein."},
        {"false condition",
         [&] { TGuiValidator::Check(false, m_name, IPrompter::Kind::Error, "Die Anzahl ist ungültig."); },
         IPrompter::Kind::Error, "Die Anzahl ist ungültig."},
    };
    for (const Case& c : cases) {
        m_prompter.shown.clear();
        // The case before leaves the focus on m_name; without moving it away the focus test would
        // hold even if the check did nothing.
        m_first->setFocus();
        try {
            c.check();
            ADD_FAILURE() << c.what;
        } catch (const SilentAbort& e) {
            EXPECT_EQ(e.Message(), "Validate failed") << c.what;
        }
        // Has to end the test when nothing was shown, because the lines below read the first
        // entry.
        ASSERT_EQ(m_prompter.shown.size(), 1) << c.what;
        EXPECT_EQ(m_prompter.shown[0].kind, c.kind) << c.what;
        EXPECT_EQ(m_prompter.shown[0].text, c.text) << c.what;
        EXPECT_EQ(m_prompter.shown[0].buttons, QList<IPrompter::Answer>({IPrompter::Answer::Ok})) << c.what;
        EXPECT_EQ(m_prompter.shown[0].focus, m_name) << c.what << ": focused before the message";
        EXPECT_TRUE(m_name->isVisible()) << c.what;
    }
}

TEST_F(GuiValidatorTest, ACheckWithoutControlStillAborts)
{
    EXPECT_THROW(TGuiValidator::Check(false, nullptr, IPrompter::Kind::Information, "Hinweis"), SilentAbort);
    ASSERT_EQ(m_prompter.shown.size(), 1);
    // With no control to go to, the focus stays where SetUp put it.
    EXPECT_EQ(m_prompter.shown[0].focus, m_first);
}

TEST_F(GuiValidatorTest, ASilentAbortEndsAGuardedEntryQuietly)
{
    // The edit is empty, so the check shows its own message and throws; GuardEntry turns that into
    // false without a second message.
    EXPECT_FALSE(GuardEntry([&] { TGuiValidator::CheckNotEmpty(m_name, "Name fehlt"); }));
    EXPECT_EQ(m_prompter.shown.size(), 1);
}
