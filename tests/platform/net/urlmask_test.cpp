#include <gtest/gtest.h>

#include "platform/net/urlmask.h"

using namespace kvr;

TEST(UrlMaskTest, MasksPasswordsKeysAndPersonalValuesOnly)
{
    struct Case
    {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"http://host/prepareftp.php?order=4711&mail=a%40b.de&key=ABC",
         "http://host/prepareftp.php?order=4711&mail=***&key=***"},
        {"http://host/x?id=1&action=check", "http://host/x?id=1&action=check"},
        {"ftp://user:geheim@host:21/dir/", "ftp://user:***@host:21/dir/"},
        {"http://user@host/x", "http://user@host/x"},
        {"http://host/x?Password=1&pwd=2&sessionid=3&cardnr=4#top",
         "http://host/x?Password=***&pwd=***&sessionid=***&cardnr=***#top"},
        {"http://host/a@b?x=1", "http://host/a@b?x=1"},
        {"http://host/x?flag&key=", "http://host/x?flag&key=***"},
        {"/relative/path", "/relative/path"},
        {"http://host/"
         "user.php?mail=a&action=update&name=Anna%20M&street=S&zip=1&city=C&country=D&phone=1&mobile=2"
         "&password=p&member=7&newsletter=1&system=x",
         "http://host/"
         "user.php?mail=***&action=update&name=***&street=***&zip=***&city=***&country=D&phone=***"
         "&mobile=***&password=***&member=***&newsletter=1&system=x"},
        {"http://host/x?username=u&zipcode=1", "http://host/x?username=u&zipcode=1"},
        {"http://host/login.php?user=max%20m&pass=0A1B", "http://host/login.php?user=***&pass=***"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUrlMask::ForLog(QString::fromUtf8(c.url)).toStdString(), c.logged) << c.url;
}
