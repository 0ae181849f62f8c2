/*
 * Runs a table of answers, whole, cut off and empty, through the check for a good status.
 */
#include <gtest/gtest.h>

#include "system/xmltools.h"

using namespace kvr;

TEST(XmlToolsTest, IsStatusOk)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // The first status directly below the root decides, and its whole text must be OK in either
    // case. Text that is not well-formed XML counts as not OK.
    const Case cases[] = {
        {"<answer><status>OK</status></answer>", true},
        {"<?xml version=\"1.0\"?><answer><id>5</id><status>ok</status></answer>", true},
        {"<answer><status>ERROR</status><status>OK</status></answer>", false},
        {"<answer><status>OK (cached)</status></answer>", false},
        {"<answer><result><status>OK</status></result></answer>", false},
        {"<status>OK</status>", false},
        {"<answer/>", false},
        {"<answer><status>OK</status>", false},
        {"OK", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TXmlTools::IsStatusOk(QString::fromUtf8(c.text)), c.expected) << c.text;
}
