// Server URLs: host rules, the standard keys in their order and the encoding of the values.
#include <gtest/gtest.h>

#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Supplies the standard values without the application singleton. ZentraleId needs padding to four
// digits (0012), HaendlerId does not (4711).
class FixedValues : public IUrlStandardValues
{
public:
    QString FileVersion() const override { return QStringLiteral("3.6.0.12"); }
    QString Distribution() const override { return QStringLiteral("OKVR"); }
    int ZentraleId() const override { return 12; }
    int HaendlerId() const override { return 4711; }
    QString OsCode() const override { return QStringLiteral("UK"); }
};

TEST(ApplicationUrlBuilderTest, HostPathAndStandardKeys)
{
    struct Case
    {
        const char* host;
        const char* url;
        int flags;
        const char* expected;
    };
    // An address with its own scheme, in either case, ignores the host, and an empty host leaves
    // the path bare. Flags 7 add version, dist and znr, 24 add hnr and os, 31 all five. If the
    // address already has a query, the keys are joined with & instead of a question mark.
    const Case cases[] = {
        {"lab.example", "/cgi/version.php", 0, "http://lab.example/cgi/version.php"},
        {"lab.example", "http://other.example/x", 0, "http://other.example/x"},
        {"lab.example", "HTTPS://other.example/x", 0, "HTTPS://other.example/x"},
        {"", "/bare/path", 0, "/bare/path"},
        {"https://lab.example", "/cgi/v.php", 0, "https://lab.example/cgi/v.php"},
        {"127.0.0.1:8080", "/v", 7, "http://127.0.0.1:8080/v?version=3.6.0.12&dist=OKVR&znr=0012"},
        {"h", "/v", 31, "http://h/v?version=3.6.0.12&dist=OKVR&znr=0012&hnr=4711&os=UK"},
        {"h", "/v", 24, "http://h/v?hnr=4711&os=UK"},
        {"h", "/v?mode=auto", 2, "http://h/v?mode=auto&dist=OKVR"},
    };
    const FixedValues values;
    for (const Case& c : cases) {
        TApplicationUrlBuilder builder(values);
        EXPECT_EQ(builder.Build(QString::fromUtf8(c.host), QString::fromUtf8(c.url), c.flags),
                  QString::fromUtf8(c.expected))
            << c.host << " " << c.url << " " << c.flags;
        EXPECT_EQ(builder.Url(), QString::fromUtf8(c.expected));
    }
}

TEST(ApplicationUrlBuilderTest, ParametersAreEncodedAsWindows1252Bytes)
{
    const FixedValues values;
    TApplicationUrlBuilder builder(values);
    // Only the first equals sign separates key and value, so "key=a=b" becomes key=a%3Db. The
    // empty entry is skipped, while "leer=" stays as a key without a value.
    const QStringList params = {
        QStringLiteral("mail=a&b+c@x-y.de"),
        QString(),
        QStringLiteral("name=J\u00fcrgen M\u00fc\u00dfig"),
        QStringLiteral("betrag=12,50 \u20ac"),
        QStringLiteral("key=a=b"),
        QStringLiteral("leer="),
    };
    EXPECT_EQ(
        builder.Build(QStringLiteral("h"), QStringLiteral("/bon"), TApplicationUrlBuilder::Dist, params),
        QStringLiteral("http://h/bon?dist=OKVR&mail=a%26b%2Bc%40x-y.de&name=J%FCrgen%20M%FC%DFig"
                       "&betrag=12%2C50%20%80&key=a%3Db&leer="));
}

TEST(ApplicationUrlBuilderTest, ReservedOnlyEncodingKeepsOrdinaryValues)
{
    struct Case
    {
        const char* value;
        const char* expected;
    };
    // Here @, comma and dot stay readable, whereas Build writes %40 and %2C for the first two.
    // Characters with a meaning in a URL are still escaped, including the percent sign itself
    // (%25).
    const Case cases[] = {
        {"kunde@example.de", "kunde@example.de"},
        {"3.6.0.12", "3.6.0.12"},
        {"12,50", "12,50"},
        {"a b&c=d+e#f?g%h", "a%20b%26c%3Dd%2Be%23f%3Fg%25h"},
        {"J\xc3\xbcrgen", "J%FCrgen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TApplicationUrlBuilder::EncodeReserved(QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected));
}

TEST(ApplicationUrlBuilderTest, IdsHaveAtLeastFourDigits)
{
    EXPECT_EQ(TApplicationUrlBuilder::FormatId(0), QStringLiteral("0000"));
    EXPECT_EQ(TApplicationUrlBuilder::FormatId(12), QStringLiteral("0012"));
    EXPECT_EQ(TApplicationUrlBuilder::FormatId(123456), QStringLiteral("123456"));
    // The sign does not count towards the four digits.
    EXPECT_EQ(TApplicationUrlBuilder::FormatId(-5), QStringLiteral("-0005"));
}

TEST(ApplicationUrlBuilderTest, WithoutStandardKeysTheSingletonIsNotNeeded)
{
    // Precondition: an instance left over from another test would make the last check below fail.
    ASSERT_FALSE(TApplicationSettings::HasInstance());
    TApplicationUrlBuilder builder;
    EXPECT_EQ(builder.Build(QStringLiteral("h"), QStringLiteral("/p"), 0, {QStringLiteral("a=1")}),
              QStringLiteral("http://h/p?a=1"));
    // Flag 1 needs the version, and only then does the default builder ask for the singleton. The
    // error comes from Build, not from the constructor.
    EXPECT_EQ(test::ThrownMessage([&] { builder.Build(QStringLiteral("h"), QStringLiteral("/p"), 1); }),
              QStringLiteral("TApplicationSettings.Instance: Not yet initialized"));
}

} // namespace
} // namespace kvr
