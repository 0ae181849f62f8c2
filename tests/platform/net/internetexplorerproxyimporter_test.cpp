// The system's proxy settings: the proxy text and the environment variables it comes from here.
#include <gtest/gtest.h>

#include "platform/net/internetexplorerproxyimporter.h"
#include "support/scopedlog.h"

namespace kvr {
namespace {

TEST(InternetExplorerProxyImporterTest, ReadsTheProxyText)
{
    struct Case
    {
        const char* text;
        const char* httpHost;
        int httpPort;
        const char* ftpHost;
        int ftpPort;
    };
    const Case cases[] = {
        {"proxy:8080", "proxy", 8080, "proxy", 8080},
        {"http=p1:80;ftp=p2:21", "p1", 80, "p2", 21},
        {"ftp=p2:21;https=p3:443;http=p1:80", "p1", 80, "p2", 21},
        {"http=p1:80", "p1", 80, "", 0},
        {"proxy", "proxy", 0, "proxy", 0},
        {"proxy:web", "proxy", 0, "proxy", 0},
        {"", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        TInternetExplorerProxyImporter importer{QProcessEnvironment()};
        importer.ReadProxyServer(QString::fromUtf8(c.text));
        EXPECT_EQ(importer.HttpHost(), QString::fromUtf8(c.httpHost)) << c.text;
        EXPECT_EQ(importer.HttpPort(), c.httpPort) << c.text;
        EXPECT_EQ(importer.FtpHost(), QString::fromUtf8(c.ftpHost)) << c.text;
        EXPECT_EQ(importer.FtpPort(), c.ftpPort) << c.text;
    }
}

TEST(InternetExplorerProxyImporterTest, TakesTheProxyVariablesWithoutTheirLogin)
{
    test::ScopedLog log;
    struct Case
    {
        const char* http;
        const char* ftp;
        const char* httpHost;
        int httpPort;
        const char* ftpHost;
        int ftpPort;
    };
    const Case cases[] = {
        {"http://user:Geheim42@proxy.example:3128/", nullptr, "proxy.example", 3128, "", 0},
        {"proxy.example:3128", "proxy.example:3128", "proxy.example", 3128, "proxy.example", 3128},
        {"http://web.example:8080", "ftp://files.example:2121", "web.example", 8080, "files.example", 2121},
        {nullptr, "files.example:21", "", 0, "files.example", 21},
        {nullptr, nullptr, "", 0, "", 0},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        if (c.http != nullptr)
            environment.insert(QStringLiteral("http_proxy"), QString::fromUtf8(c.http));
        if (c.ftp != nullptr)
            environment.insert(QStringLiteral("FTP_PROXY"), QString::fromUtf8(c.ftp));
        TInternetExplorerProxyImporter importer(environment);
        importer.Execute();
        EXPECT_EQ(importer.HttpHost(), QString::fromUtf8(c.httpHost)) << c.http;
        EXPECT_EQ(importer.HttpPort(), c.httpPort) << c.http;
        EXPECT_EQ(importer.FtpHost(), QString::fromUtf8(c.ftpHost)) << c.ftp;
        EXPECT_EQ(importer.FtpPort(), c.ftpPort) << c.ftp;
    }
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Reading proxy proxy.example:3128")));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("Geheim42")));
    EXPECT_FALSE(log.Text().contains(QStringLiteral("user")));
}

} // namespace
} // namespace kvr
