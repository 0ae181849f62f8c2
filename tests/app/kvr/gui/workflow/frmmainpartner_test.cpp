// The start of the partner portal's edition: no main window without the portal's login.
#include <gtest/gtest.h>

#include "app/kvr/gui/workflow/frmmain.h"
#include "support/labapplicationfixture.h"
#include "support/recordingmainwindowdialogs.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

TEST(FrmMainPartnerTest, ThePartnerEditionStartsOnlyAfterItsLogin)
{
    LabSimFixture lab;
    ASSERT_TRUE(lab.Start()) << lab.Error().toStdString();
    // Both outcomes of the login run through the same start, each with a home and a window of its
    // own.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        test::LabApplicationHome home(lab, {lab.ServiceHost()}, QStringLiteral("kunde@example.de"), "OKVR");
        test::ScriptedPrompter prompter;
        auto dialogs = std::make_unique<test::RecordingMainWindowDialogs>();
        dialogs->loginAccepted = accepted;
        // Taken before the move, because the window owns the dialogs afterwards. The reference
        // holds as long as the window lives, which is to the end of this pass.
        const test::RecordingMainWindowDialogs& recorded = *dialogs;
        TFrmMain window(std::move(dialogs));
        window.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        bool started = true;
        try {
            // A refused login leaves StartUp as a SilentAbort, which is caught here as "not
            // started".
            window.StartUp();
        } catch (const SilentAbort&) {
            started = false;
        }
        EXPECT_EQ(started, accepted);
        ASSERT_FALSE(recorded.calls.isEmpty());
        // The login has to come before any other dialog.
        EXPECT_EQ(recorded.calls.first(), QStringLiteral("login"));
        // The update belongs to the accepted start alone: after a refusal it must not be recorded.
        EXPECT_EQ(recorded.calls.contains(QStringLiteral("update 0")), accepted)
            << recorded.calls.join(',').toStdString();
    }
}

} // namespace
} // namespace kvr
