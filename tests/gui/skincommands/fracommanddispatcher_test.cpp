// Command buttons of a loaded skin reaching the dispatchers of their frame, and function-call parameters.
#include <gtest/gtest.h>

#include "gui/skincommands/commandframefixture.h"
#include "gui/skincommands/skinfunctioncall.h"

namespace kvr {
namespace {

using test::CommandDispatchTest;
using test::TestCommandFrame;

/// Records every command it is handed.
class RecordingDispatcher : public TFraCommandDispatcher
{
public:
    // Several recorders write to one log by reference, so its entries stand in the order of the
    // calls and the tag tells who was called. The log must outlive them.
    RecordingDispatcher(QStringList& log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    void CommandClick(ICommandTarget&, const QString& name, const QStringList& parameters) override
    {
        // An empty list gives "second:quit()". Since parameters are joined with commas, a comma
        // inside one looks the same as a separator.
        m_log << m_tag + ":" + name + "(" + parameters.join(',') + ")";
    }

private:
    QStringList& m_log;
    QString m_tag;
};

TEST_F(CommandDispatchTest, AClickReachesEveryRegisteredDispatcherInRegistrationOrder)
{
    LoadCommands();
    TestCommandFrame frame(controller);
    QStringList log;
    {
        RecordingDispatcher second(log, "second");
        RecordingDispatcher first(log, "first");
        // Registration runs against the order of construction, so "first" leading the log shows
        // that registration decides.
        first.RegisterTask(frame);
        second.RegisterTask(frame);
        EXPECT_TRUE(first.IsRegistered(frame));
        Find("btnNew")->Click();
        first.UnregisterTask(frame);
        Find("btnQuit")->Click();
    }
    // A dispatcher that goes away leaves its frames.
    Find("btnQuit")->Click();
    // Two entries come from the first click and one from the second, after first has unregistered.
    // The third click adds none, because both recorders were destroyed at the end of the block.
    EXPECT_EQ(log, QStringList({"first:newAuftrag(plugin.run('INT_EINZELBILD','1,2'))",
                                "second:newAuftrag(plugin.run('INT_EINZELBILD','1,2'))", "second:quit()"}));
}

TEST(SkinFunctionCallTest, NameAndArguments)
{
    struct Case
    {
        QString text;
        QString name;
        QStringList arguments;
    };
    // A blank separates arguments as a comma does, but a blank beside a comma adds no empty one.
    // Quotes protect both, a doubled quote stands for one, and a trailing comma yields an empty
    // last argument while empty parentheses yield none.
    const Case cases[] = {
        {"newOrder", "newOrder", {}},
        {"f(a b)", "f", {"a", "b"}},
        {"name('a','b c')", "name", {"a", "b c"}},
        {"plugin.run('INT_EINZELBILD','1,2')", "plugin.run", {"INT_EINZELBILD", "1,2"}},
        {"g( 'it''s', x)", "g", {"it's", "x"}},
        {"h(a,)", "h", {"a", ""}},
        {"k()", "k", {}},
    };
    for (const Case& c : cases) {
        const TSkinFunctionCall call = TSkinFunctionCall::Parse(c.text);
        EXPECT_EQ(call.Name(), c.name) << c.text.toStdString();
        EXPECT_EQ(call.Arguments(), c.arguments) << c.text.toStdString();
    }
}

} // namespace
} // namespace kvr
