// The default skin of the staged program folder, loaded onto hosts that make the controls their frames
// make in code; each layout is rendered into the build tree so its look can be judged.
#include <QDir>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "skinloaderfixture.h"

namespace kvr {
namespace {

struct Layout
{
    const char* file;
    QStringList codeButtons;
    QStringList codeLabels;
    QStringList timers;
    // Decides whether the host gets the 1024x768 window as its parent or stands alone, and so
    // which of the two widgets is shown later.
    bool hasParent;
};

TEST(DefaultSkinTest, LayoutsLoadWithoutWarningsAndShowEveryControlTheirFrameMakes)
{
    const Layout layouts[] = {
        {"layout_welcome.xml", {"btnNext"}, {}, {"tmAutostart"}, true},
        {"layout_about.xml",
         {"btnOk"},
         {"lblProgram", "lblCompany", "lblHomepage", "lblVersion", "lblVersionNumber", "lblDistribution",
          "lblDistributionValue", "lblSystem", "lblSystemValue", "lblHaendler", "lblHaendlerValue",
          "lblPreisliste", "lblPreislisteValue", "lblCredit"},
         {},
         false},
    };
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    ASSERT_TRUE(QDir().mkpath(screenshots));
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.file);
        test::ScopedLog log;
        QWidget window;
        window.resize(1024, 768);
        // Declared after the window it may be given as parent, so it is destroyed first.
        test::TestSkinHost host(layout.hasParent ? &window : nullptr);
        for (const QString& name : layout.codeButtons) {
            auto button = std::make_shared<TSkinGuiButton>();
            button->SetName(name);
            host.box->AddControl(button);
        }
        for (const QString& name : layout.codeLabels) {
            auto label = std::make_shared<TSkinGuiLabel>();
            label->SetName(name);
            // The first three characters are the prefix: "lblVersion" gets the caption "Version".
            label->SetCaption(name.mid(3));
            label->SetTransparent(true);
            host.box->AddControl(label);
        }
        // No pointer is kept because the host widget, as parent, owns and deletes the timer; the
        // object name is what identifies it.
        for (const QString& name : layout.timers)
            (new QTimer(host.widget.get()))->setObjectName(name);

        TSkinController controller;
        controller.SetSkinFolder(QStringLiteral(KVR_PROGRAM_DIR "/skin/"));
        controller.SetResolutionSource([] { return TScreenResolution::CreateSize(1024, 768); });
        controller.LoadSkin(host, QString::fromLatin1(layout.file));
        // Done after the load, since loading a skin can resize the host widget; the box has to
        // cover the final size.
        host.box->setGeometry(QRect(QPoint(0, 0), host.widget->size()));
        if (layout.hasParent)
            window.show();
        else
            host.widget->show();
        controller.SwapIn();

        // Matches the level column of the log, padded to 14 characters: "Warning" plus seven
        // spaces or "Error" plus nine. The bare words inside a message text do not count.
        const QStringList problems =
            log.Text().split('\n').filter(QRegularExpression(QStringLiteral("(Warning {7}|Error {9})")));
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        for (const QString& name : layout.codeButtons + layout.codeLabels) {
            const auto control = host.box->FindControl(name);
            // Stops the whole test, including the layouts still to come, because the next lines
            // dereference the control.
            ASSERT_TRUE(control) << name.toStdString();
            EXPECT_TRUE(control->IsShowing()) << name.toStdString();
            EXPECT_TRUE(QRect(QPoint(0, 0), host.widget->size()).contains(control->BoundsRect()))
                << name.toStdString();
        }
        // "layout_about.xml" is saved as "layout_about.png". The buffer is written before the
        // unload, while the skin is still swapped in.
        const QString shot = screenshots + QString::fromLatin1(layout.file).replace(".xml", ".png");
        EXPECT_TRUE(host.box->Buffer().save(shot)) << shot.toStdString();
        controller.UnloadSkin();
    }
}

} // namespace
} // namespace kvr
