// The plugins element of user.xml: each plugin's settings, the advanced mode and the explorer
// settings, read and written with everything the program does not know kept.
#include <QDomDocument>
#include <QTextStream>

#include <gtest/gtest.h>

#include "settings/core/settings.h"
#include "settings/plugins/pluginsusersettings.h"
#include "support/scopedlog.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Parses small XML texts into settings objects, saves those objects back into the same DOM
// elements and compares the resulting text and fields with fixed expectations. Most tests go
// through RoundTrip, which loads and saves one element and returns it as a single string, so
// order, spelling and foreign nodes are checked together. The others call Load, Save and the list
// methods directly to look at renamed, added and duplicate plugins, defaults for absent children
// and the texts of the exceptions. Load must come before Save on the same element, because what
// the settings do not know survives only in that element.
QDomDocument Parse(const QByteArray& xml)
{
    return TSettings::ParseXml(xml);
}

// An indent of -1 makes Qt add no whitespace for formatting, so a whole element can be compared
// with one string literal.
QString Canonical(const QDomNode& node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, -1);
    return text;
}

/// The plugins element after loading `xml` into fresh settings and saving them into the same element.
QString RoundTrip(const QByteArray& xml, TPluginsUserSettings& settings)
{
    // Saving goes into the element that was just loaded, not into a new one. That is what lets
    // unknown children and attributes turn up in the result. The caller's settings object keeps
    // the loaded values for further checks.
    QDomDocument document = Parse(xml);
    QDomElement plugins = document.documentElement();
    settings.Load(plugins);
    settings.Save(plugins);
    return Canonical(plugins);
}

TEST(PluginsUserSettingsTest, ANewObjectHasTheDefaults)
{
    // The object is const, so these checks also need Count, AdvancedMode and Explorer to be
    // callable on a const object.
    const TPluginsUserSettings settings;
    EXPECT_EQ(settings.Count(), 0);
    const TPluginsUserSettingsAdvancedMode& advanced = settings.AdvancedMode();
    EXPECT_FALSE(advanced.Active);
    EXPECT_FALSE(advanced.ImageAreaSeparation);
    EXPECT_TRUE(advanced.GridActive);
    EXPECT_TRUE(advanced.GridVisible);
    EXPECT_EQ(advanced.LayoutDisabled, TPluginsLayoutDisabled::None);
    const TPluginsUserSettingsExplorer& explorer = settings.Explorer();
    EXPECT_EQ(explorer.Sorting, TExplorerSorting::FileName);
    EXPECT_EQ(explorer.SortDirection, TExplorerSortDirection::Ascending);
    EXPECT_EQ(explorer.Display, TExplorerDisplay::ThumbsMedium);
    // These two are false in a new object but become true when an explorer element is loaded
    // without them. A default and an absent child are therefore different cases, and changing one
    // must not change the other.
    EXPECT_FALSE(explorer.PreviewOnHover);
    EXPECT_FALSE(explorer.ImageSelectionSynchronization);

    // Saved into an empty element, in the written order.
    TPluginsUserSettings fresh;
    // Loading an empty plugins element raises nothing and leaves the defaults, although an
    // explorer element that is present must have a sorting child. Saving then writes both groups
    // in full, and no plugin element because the list is empty.
    EXPECT_EQ(
        RoundTrip("<plugins/>", fresh).toStdString(),
        std::string(
            "<plugins><advancedMode><active>False</active><imageareaseparation>False</imageareaseparation>"
            "<grid><active>True</active><visible>True</visible><layoutDisabled>none</layoutDisabled></grid>"
            "</advancedMode><explorer><sorting>filename</sorting><sortdirection>ascending</sortdirection>"
            "<thumbs>medium</thumbs><display>thumbsMedium</display><previewOnHover>False</previewOnHover>"
            "<imageSelectionSynchronization>False</imageSelectionSynchronization></explorer></plugins>"));
}

// The input mixes known children with foreign ones at each level: an attribute, an element and a
// comment in plugins, and one extra element each in the first plugin, in advancedMode and in its
// grid. It also varies the case of names and values and leaves some known children out.
TEST(PluginsUserSettingsTest, ARoundTripKeepsTheValuesAndEverythingUnknown)
{
    const QByteArray xml = R"(<plugins owner="plugin">
      <future>von einem Assistenten</future>
      <!-- ein Kommentar -->
      <Plugin id="Kalender"><workingdirectory>%homedir%\plugins\Kalender</workingdirectory>
        <lastprojectnumber>7</lastprojectnumber><own>eigenes</own>
        <options><option name="format">A4 quer</option><option name="leer"/><option name="format">doppelt</option></options></Plugin>
      <plugin id="Fotobuch"/>
      <advancedMode><active>True</active><grid><active>False</active><visible>False</visible>
        <layoutDisabled>FORBIDDEN</layoutDisabled><raster>5</raster></grid><mine/></advancedMode>
      <explorer><sorting>EXIFCAPTUREDATE</sorting><sortdirection>descending</sortdirection><display>details</display>
        <previewOnHover>False</previewOnHover></explorer>
    </plugins>)";
    TPluginsUserSettings settings;
    const QString saved = RoundTrip(xml, settings);

    ASSERT_EQ(settings.Count(), 2);
    // The lookup uses lower case while the file has "Kalender". The entry is still found, and its
    // Id keeps the spelling of the file.
    const TPluginConcreteUserSettings& kalender = settings.GetPluginSetting(QStringLiteral("kalender"));
    EXPECT_EQ(kalender.Id, QStringLiteral("Kalender"));
    EXPECT_EQ(kalender.WorkingDirectory.Pattern(), QStringLiteral("%homedir%\\plugins\\Kalender"));
    EXPECT_EQ(kalender.LastProjectNumber, 7);
    // Options form an ordered list and not a map: the name "format" appears twice and both entries
    // stay, in file order. An option element without text gives an empty value and is not dropped.
    ASSERT_EQ(kalender.Options.size(), 3u);
    EXPECT_EQ(kalender.Options[1], (TPluginOption{QStringLiteral("leer"), QString()}));
    EXPECT_EQ(kalender.Options[2], (TPluginOption{QStringLiteral("format"), QStringLiteral("doppelt")}));
    // A plugin element with nothing but an id is valid. The number becomes 0 and the options stay
    // empty, without an exception.
    const TPluginConcreteUserSettings& fotobuch = settings.GetPluginSetting(QStringLiteral("Fotobuch"));
    EXPECT_EQ(fotobuch.LastProjectNumber, 0);
    EXPECT_TRUE(fotobuch.Options.empty());

    EXPECT_TRUE(settings.AdvancedMode().Active);
    // The input has no imageareaseparation, which reads as false, whereas the absent
    // imageSelectionSynchronization below reads as true.
    EXPECT_FALSE(settings.AdvancedMode().ImageAreaSeparation);
    EXPECT_FALSE(settings.AdvancedMode().GridActive);
    EXPECT_FALSE(settings.AdvancedMode().GridVisible);
    // Enum texts are read without regard to case: FORBIDDEN is accepted here and EXIFCAPTUREDATE
    // below, and saving writes them back in their own fixed spelling.
    EXPECT_EQ(settings.AdvancedMode().LayoutDisabled, TPluginsLayoutDisabled::Forbidden);
    EXPECT_EQ(settings.Explorer().Sorting, TExplorerSorting::ExifCaptureDate);
    EXPECT_EQ(settings.Explorer().SortDirection, TExplorerSortDirection::Descending);
    EXPECT_EQ(settings.Explorer().Display, TExplorerDisplay::Details);
    EXPECT_FALSE(settings.Explorer().PreviewOnHover);
    EXPECT_TRUE(settings.Explorer().ImageSelectionSynchronization) << "true when absent";

    // In each element the foreign nodes come first and the known children follow in the fixed
    // written order, so "own" now stands before workingdirectory and "raster" before active. The
    // element name Plugin is written as plugin. Fotobuch gains its two missing children but no
    // options element. The line break after the comment is part of the expected text.
    EXPECT_EQ(
        saved.toStdString(),
        std::string(
            "<plugins owner=\"plugin\"><future>von einem Assistenten</future><!-- ein Kommentar -->\n"
            "<plugin id=\"Kalender\"><own>eigenes</own>"
            "<workingdirectory>%homedir%\\plugins\\Kalender</workingdirectory><lastprojectnumber>7</"
            "lastprojectnumber>"
            "<options><option name=\"format\">A4 quer</option><option name=\"leer\"/>"
            "<option name=\"format\">doppelt</option></options></plugin>"
            "<plugin id=\"Fotobuch\"><workingdirectory/><lastprojectnumber>0</lastprojectnumber></plugin>"
            "<advancedMode><mine/><active>True</active><imageareaseparation>False</imageareaseparation>"
            "<grid><raster>5</raster><active>False</active><visible>False</visible>"
            "<layoutDisabled>forbidden</layoutDisabled></grid></advancedMode>"
            "<explorer><sorting>exifCaptureDate</sorting><sortdirection>descending</sortdirection>"
            "<thumbs>medium</thumbs><display>details</display><previewOnHover>False</previewOnHover>"
            "<imageSelectionSynchronization>True</imageSelectionSynchronization></explorer></plugins>"));

    // What was written reads back to the same and writes the same again.
    TPluginsUserSettings again;
    // A second pass must change nothing. Since the first pass has already moved foreign nodes to
    // the front and normalised the spelling, any difference here would mean that the file drifts
    // with each save.
    EXPECT_EQ(RoundTrip(saved.toUtf8(), again).toStdString(), saved.toStdString());
    EXPECT_TRUE(again.GetPluginSetting(QStringLiteral("Kalender")).Equals(kalender));
}

// Both elements start with a foreign "own" child. After the load one entry is renamed and one is
// added, so the save has to match entries to elements by id and not by position.
TEST(PluginsUserSettingsTest, SavingWritesTheListAsItIsNow)
{
    TPluginsUserSettings settings;
    QDomDocument document = Parse(
        R"(<plugins><plugin id="alt"><own/></plugin><plugin id="bleibt" extra="1"><own/></plugin></plugins>)");
    QDomElement plugins = document.documentElement();
    settings.Load(plugins);
    settings.Item(0).Id = QStringLiteral("umbenannt");
    auto added = std::make_unique<TPluginConcreteUserSettings>(QStringLiteral("neu"));
    added->Options.push_back({QStringLiteral("a"), QStringLiteral("b")});
    settings.AddPluginSetting(std::move(added));
    settings.Save(plugins);

    QStringList written;
    // Each entry is noted as its id and the number of "own" elements below it. "umbenannt:0" means
    // that a new element was made, since reusing the one for "alt" would have given 1.
    for (QDomElement e = plugins.firstChildElement(QStringLiteral("plugin")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("plugin")))
        written << e.attribute(QStringLiteral("id")) + QLatin1Char(':') +
                       QString::number(e.elementsByTagName(QStringLiteral("own")).size());
    // The settings of a plugin go with its id; an element whose id has no entry any more goes.
    EXPECT_EQ(written, (QStringList{QStringLiteral("umbenannt:0"), QStringLiteral("bleibt:1"),
                                    QStringLiteral("neu:0")}));
    // The second element is the untouched "bleibt", and its foreign attribute has to survive just
    // as its foreign child does.
    EXPECT_EQ(plugins.firstChildElement().nextSiblingElement().attribute(QStringLiteral("extra")),
              QStringLiteral("1"));
}

TEST(PluginsUserSettingsTest, LookupsIgnoreCaseAndAMissingSettingRaises)
{
    TPluginsUserSettings settings;
    settings.AddPluginSetting(std::make_unique<TPluginConcreteUserSettings>(QStringLiteral("Kalender")));
    // Adding does not reject an id that differs from an existing one only in case. Both entries
    // stay in the list, and a lookup returns the one added first.
    settings.AddPluginSetting(std::make_unique<TPluginConcreteUserSettings>(QStringLiteral("KALENDER")));
    EXPECT_EQ(settings.FindPluginSetting(QStringLiteral("kalender")), &settings.Item(0)) << "the first one";
    EXPECT_TRUE(settings.HasPluginSetting(QStringLiteral("kaLENDER")));
    EXPECT_FALSE(settings.HasPluginSetting(QStringLiteral("fotobuch")));
    EXPECT_EQ(settings.FindPluginSetting(QStringLiteral("fotobuch")), nullptr);
    // FindPluginSetting answers a missing id with a null pointer, while GetPluginSetting returns a
    // reference and so has to raise. The message repeats the id as it was asked for.
    EXPECT_EQ(
        test::ThrownMessage([&] { settings.GetPluginSetting(QStringLiteral("fotobuch")); }),
        QStringLiteral("TPluginsUserSettings.GetPluginSetting: Pluginsetting for id fotobuch not found"));
}

TEST(PluginsUserSettingsTest, AssignAndEqualsCompareTheFourValues)
{
    TPluginConcreteUserSettings a(QStringLiteral("Kalender"));
    a.LastProjectNumber = 3;
    a.WorkingDirectory.SetPattern(QStringLiteral("%appdir%"));
    a.Options = {{QStringLiteral("x"), QStringLiteral("1")}};
    TPluginConcreteUserSettings b;
    // The object is initialised but still differs from the filled one, which shows that the
    // equality after Assign comes from the copied values.
    b.Initialize();
    EXPECT_FALSE(b.Equals(a));
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));

    // Each entry changes exactly one thing. The first alters only the case of the id: lookups
    // ignore case, but Equals does not. The last leaves the first option alone and appends an
    // empty one, so the lengths of the lists must count as well.
    const std::function<void(TPluginConcreteUserSettings&)> changes[] = {
        [](TPluginConcreteUserSettings& s) { s.Id = QStringLiteral("kalender"); },
        [](TPluginConcreteUserSettings& s) { s.LastProjectNumber = 4; },
        [](TPluginConcreteUserSettings& s) { s.WorkingDirectory.SetPattern(QStringLiteral("%homedir%")); },
        [](TPluginConcreteUserSettings& s) { s.Options[0].Value = QStringLiteral("2"); },
        [](TPluginConcreteUserSettings& s) { s.Options.push_back({}); },
    };
    for (const auto& change : changes) {
        // A new copy for each change keeps the differences from adding up, so every comparison
        // fails because of one change alone.
        TPluginConcreteUserSettings c;
        c.Assign(a);
        change(c);
        EXPECT_FALSE(c.Equals(a));
    }
}

TEST(PluginsUserSettingsTest, TheExplorerReadsTheOlderThumbnailSizeAndWritesBoth)
{
    // Each case gives the input children, the display expected after the load and the two texts
    // expected after the save. With both display and thumbsize present, display wins: details with
    // large gives Details, and the size is written as medium. With thumbsize alone, SMALL gives
    // ThumbsSmall and is written as small and thumbsSmall.
    const struct
    {
        const char* children;
        TExplorerDisplay display;
        const char* thumbs;
        const char* written;
    } cases[] = {
        {"<thumbsize>large</thumbsize>", TExplorerDisplay::ThumbsLarge, "large", "thumbsLarge"},
        {"<thumbsize>SMALL</thumbsize>", TExplorerDisplay::ThumbsSmall, "small", "thumbsSmall"},
        {"<display>details</display><thumbsize>large</thumbsize>", TExplorerDisplay::Details, "medium",
         "details"},
        {"<display>thumbslarge</display>", TExplorerDisplay::ThumbsLarge, "large", "thumbsLarge"},
        {"", TExplorerDisplay::ThumbsMedium, "medium", "thumbsMedium"},
    };
    for (const auto& c : cases) {
        // The sorting child is in every case because Load raises without it, even when only the
        // display is of interest.
        QDomDocument document =
            Parse(QByteArray("<explorer><sorting>filedate</sorting>") + c.children + "</explorer>");
        QDomElement element = document.documentElement();
        TPluginsUserSettingsExplorer explorer;
        explorer.Load(element);
        EXPECT_EQ(explorer.Display, c.display) << c.children;
        EXPECT_EQ(explorer.Sorting, TExplorerSorting::FileDate);
        EXPECT_TRUE(explorer.PreviewOnHover) << "true when absent";
        explorer.Save(element);
        EXPECT_EQ(element.firstChildElement(QStringLiteral("thumbs")).text(), QString::fromLatin1(c.thumbs))
            << c.children;
        EXPECT_EQ(element.firstChildElement(QStringLiteral("display")).text(), QString::fromLatin1(c.written))
            << c.children;
    }
}

TEST(PluginsUserSettingsTest, UnknownExplorerTextsStopTheLoadButUnknownLayoutTextsDoNot)
{
    test::ScopedLog log;
    // Each case has one bad or missing child and is otherwise loadable. "details" is a valid
    // display but not a thumbnail size, so it fails as a thumbsize.
    const struct
    {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<explorer><sorting>size</sorting></explorer>", "Value size is not a valid sorting"},
        {"<explorer/>", "Child sorting not found"},
        {"<explorer><sorting>filename</sorting><sortdirection>up</sortdirection></explorer>",
         "Value up is not a valid sort direction"},
        {"<explorer><sorting>filename</sorting><display>huge</display></explorer>",
         "Value huge not a valid display type"},
        {"<explorer><sorting>filename</sorting><thumbsize>details</thumbsize></explorer>",
         "Value details not a valid thumbsize"},
        {"<explorer><sorting>filename</sorting><previewOnHover>vielleicht</previewOnHover></explorer>",
         "'vielleicht' is not a valid boolean value"},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<plugins>") + c.xml + "</plugins>";
        TPluginsUserSettings settings;
        // ThrownContext gives the place and the message joined by " | ". The temporary document
        // lives until the end of the full expression, so its element stays usable for the whole
        // Load call.
        EXPECT_EQ(test::ThrownContext([&] { settings.Load(Parse(xml).documentElement()); }),
                  QStringLiteral("TPluginsUserSettingsExplorer.Load | ") + QString::fromUtf8(c.message))
            << c.xml;
    }

    for (const char* text :
         {"", "<layoutDisabled>sometimes</layoutDisabled>", "<layoutDisabled>Disabled</layoutDisabled>"}) {
        QDomDocument document =
            Parse(QByteArray("<advancedMode><active>1</active><imageareaseparation>True</imageareaseparation>"
                             "<grid><active>True</active><visible>True</visible>") +
                  text + "</grid></advancedMode>");
        TPluginsUserSettingsAdvancedMode advanced;
        // The field is set to Forbidden first, so that None afterwards proves that Load resets it
        // when the text is absent or unknown, and does not merely leave it alone.
        advanced.LayoutDisabled = TPluginsLayoutDisabled::Forbidden;
        advanced.Load(document.documentElement());
        // The search includes the angle brackets because the tag name layoutDisabled also contains
        // "Disabled". Only the third text, with the value between two tags, matches.
        EXPECT_EQ(advanced.LayoutDisabled, QByteArray(text).contains(">Disabled<")
                                               ? TPluginsLayoutDisabled::Disabled
                                               : TPluginsLayoutDisabled::None)
            << text;
        // The active child holds "1" and imageareaseparation holds "True"; both spellings read as
        // true.
        EXPECT_TRUE(advanced.Active);
        EXPECT_TRUE(advanced.ImageAreaSeparation);
    }
    TPluginsUserSettingsAdvancedMode advanced;
    // The grid element itself is required, although layoutDisabled inside it is optional. The
    // imageareaseparation child is missing here too, but the exception names only the grid.
    EXPECT_EQ(test::ThrownContext([&] {
                  advanced.Load(
                      Parse("<advancedMode><active>True</active></advancedMode>").documentElement());
              }),
              QStringLiteral("TPluginsUserSettingsAdvancedMode.Load | Child grid not found"));
}

TEST(PluginsUserSettingsTest, APluginWithoutOptionsWritesNone)
{
    TPluginsUserSettings settings;
    const QString saved = RoundTrip(
        R"(<plugins><plugin id="x"><options><option name="a">1</option></options></plugin></plugins>)",
        settings);
    EXPECT_TRUE(saved.contains(QStringLiteral("<options>")));
    settings.Item(0).Options.clear();
    // The document is parsed from the text that still contains options, so Save has to remove an
    // element that is already there. Saving into an empty plugins element would not show this.
    QDomDocument document = Parse(saved.toUtf8());
    QDomElement plugins = document.documentElement();
    settings.Save(plugins);
    EXPECT_TRUE(plugins.elementsByTagName(QStringLiteral("options")).isEmpty())
        << Canonical(plugins).toStdString();

    // Contexts are listed from the outside in: first the list, then the single plugin, then the
    // conversion that failed. A bad number in one plugin stops the load instead of being read as
    // 0.
    EXPECT_EQ(
        test::ThrownContext([&] {
            settings.Load(
                Parse(
                    R"(<plugins><plugin id="x"><lastprojectnumber>sieben</lastprojectnumber></plugin></plugins>)")
                    .documentElement());
        }),
        QStringLiteral("TXmlObjectList.Load | TPluginConcreteUserSettings.Load | 'sieben' is not a valid "
                       "integer value"));
}

} // namespace
} // namespace kvr
