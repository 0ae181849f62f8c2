/*
 * Parses whole argument lists into switches and a resolution text and compares the outcome with a
 * table of expected results. Each row goes through the static Parse on its own, so no row depends
 * on an earlier one. The joined arguments are attached to every expectation, which lets a failure
 * name its row.
 */
#include <gtest/gtest.h>

#include "settings/application/commandlineoptions.h"

using namespace kvr;

TEST(CommandLineOptions, SwitchesIgnoreCaseAndTheLastResolutionWins)
{
    struct Case
    {
        QStringList arguments;
        bool debug;
        bool noRegistryChange;
        bool finishSimulation;
        // The comparison is made through std::string, so an empty text is expected both when the
        // option is absent and when it has no equals sign.
        const char* resolution;
    };
    const QString program = QStringLiteral("/opt/kalvaro/kvr");
    // The value is all that follows the first equals sign, so "-resolution=a=b" gives "a=b", and
    // text before "-resolution=" does not hinder the match.
    const Case cases[] = {
        {{program}, false, false, false, ""},
        {{program, "-d"}, true, false, false, ""},
        {{program, "-D", "-NoRegChange"}, true, true, false, ""},
        {{program, "-FINISHSIMULATION"}, false, false, true, ""},
        {{program, "-resolution=1024x768"}, false, false, false, "1024x768"},
        {{program, "x-resolution=1024x768"}, false, false, false, "1024x768"},
        {{program, "-Resolution=800x600", "-resolution=1280x1024"}, false, false, false, "1280x1024"},
        {{program, "-resolution"}, false, false, false, ""},
        {{program, "-resolution=a=b"}, false, false, false, "a=b"},
        // Only exact switches count; the program path itself is read too.
        {{program, "-debug", "--d", "-d "}, false, false, false, ""},
        {{"-d", "-noregchange", "-finishsimulation", "-resolution=640x480"}, true, true, true, "640x480"},
    };
    for (const Case& c : cases) {
        const TCommandLineOptions options = TCommandLineOptions::Parse(c.arguments);
        const std::string shown = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(options.Debug, c.debug) << shown;
        EXPECT_EQ(options.NoRegistryChange, c.noRegistryChange) << shown;
        EXPECT_EQ(options.FinishSimulation, c.finishSimulation) << shown;
        EXPECT_EQ(options.Resolution.toStdString(), c.resolution) << shown;
    }
}
