// The cart's plugin buttons: their parameters and the internal plugin they run.
#include <gtest/gtest.h>

#include "gui/cart/frawarenkorbpluginpanel.h"
#include "support/scriptedprompter.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

using Panel = TFraAuftragWarenKorbPluginPanel;

// One row of the table. `outcome` folds three results into one string: "kind:data" when the
// handler ran, the thrown message when the click failed, and an empty string when neither
// happened.
struct RunCase
{
    const char* name;
    QStringList parameters;
    /// The internal plugin run with its data, or the error; empty when nothing runs.
    QString outcome;
};

class PluginPanelRun : public testing::TestWithParam<RunCase>
{
};

TEST_P(PluginPanelRun, SplitsParametersAndRunsTheInternalPlugin)
{
    const RunCase& c = GetParam();
    test::ScriptedPrompter prompter;
    Panel panel;
    QString outcome;
    // The kind is written as its integer value, so the table also fixes the numbering:
    // INT_EINZELBILD gives "0:", INT_KOMPLETTBILD "1:". The data leaves out the id; "1,2" and
    // "4711" together become '1,2','4711', while the fourth string "x" does not appear.
    panel.SetOnInternalPlugin([&](Panel::TInternalPluginKind kind, const QString& data) {
        outcome = QString::number(int(kind)) + ':' + data;
    });
    // A thrown message replaces whatever the handler stored, so an error case cannot pass on the
    // handler's data.
    const QString error = test::ThrownMessage([&] { panel.PluginCommandClick(c.parameters); });
    if (error != test::kNothingThrown)
        outcome = error;
    // Errors have to reach the caller as exceptions; none may be shown as a message here.
    EXPECT_TRUE(prompter.Texts().isEmpty());
    EXPECT_EQ(outcome, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginPanelRun,
    testing::Values(
        RunCase{"NoParameters", {}, QStringLiteral("Missing parameter for plugin command")},
        RunCase{"IdOnly", {QStringLiteral("INT_EINZELBILD")}, QStringLiteral("0:")},
        RunCase{"TwoParameters",
                {QStringLiteral("int_einzelbild"), QStringLiteral("1,2")},
                QStringLiteral("0:1,2")},
        RunCase{"ThreeParameters",
                {QStringLiteral("INT_EINZELBILD"), QStringLiteral("1,2"), QStringLiteral("4711"),
                 QStringLiteral("x")},
                QStringLiteral("0:'1,2','4711'")},
        RunCase{"Komplettbild", {QStringLiteral("INT_KOMPLETTBILD")}, QStringLiteral("1:")},
        RunCase{
            "UnknownInternal", {QStringLiteral("INT_X")}, QStringLiteral("Unknown internal plugin id INT_X")},
        RunCase{"PluginNotInstalled", {QStringLiteral("FOTOBUCH"), QStringLiteral("a")}, QString()}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvr
