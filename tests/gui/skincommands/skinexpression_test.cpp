// The comparisons of skin files and the visibility expressions of a loaded skin.
#include <gtest/gtest.h>

#include "gui/skin/skinguiimage.h"
#include "gui/skincommands/skincontrolexpressionevaluator.h"
#include "gui/skincommands/skinexpression.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

TEST(SkinExpressionTest, ComparesBothSidesAsWrittenIgnoringCase)
{
    struct Case
    {
        const char* text;
        bool result;
    };
    // The first operator splits the text, so "x=y=z" compares "x" with "y=z". An empty side is
    // allowed: "=" compares two empty texts and is true. Without variables, {os} does not match
    // win.
    const Case cases[] = {
        {"a=a", true},    {"A=a", true},       {"a!=a", false}, {"a!=b", true}, {"a = a", false},
        {"x=y=z", false}, {"{os}=win", false}, {"=", true},     {"!=x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSkinExpression::FromString(c.text).Evaluate(), c.result) << c.text;
    // Nothing is trimmed, and operator characters after the operator belong to the right side.
    EXPECT_EQ(TSkinExpression::FromString("a = a").Left(), "a ");
    EXPECT_EQ(TSkinExpression::FromString("x=y=z").Right(), "y=z");
    // Variables arrive as name=value texts. The name {OS} finds os, and its value Linux equals
    // linux, both regardless of case.
    EXPECT_TRUE(TSkinExpression::FromString("{OS}=linux").Evaluate({"os=Linux"}));
    for (const char* bad : {"abc", "x==x", "a<b"})
        EXPECT_TRUE(test::ThrownContext([&] {
                        TSkinExpression::FromString(bad);
                    }).startsWith("TSkinExpression.FromString | Unsupported comparator '"))
            << bad;
}

TEST(SkinExpressionTest, LiteralsAreNoExpressions)
{
    for (const char* literal : {"0", "1", "False", "TRUE", "-3"})
        EXPECT_FALSE(IsSkinExpression(literal)) << literal;
    // Whatever is neither a whole number nor true or false counts as an expression, even the empty
    // text. This does not promise that FromString accepts it: "yes" has no comparator.
    for (const char* expression : {"x!=y", "yes", ""})
        EXPECT_TRUE(IsSkinExpression(expression)) << expression;
}

TEST(SkinExpressionTest, TheEvaluatorShowsItsControlsByTheirExpressions)
{
    auto shown = std::make_shared<TSkinGuiImage>();
    auto hidden = std::make_shared<TSkinGuiImage>();
    TSkinControlExpressionEvaluator evaluator;
    // Adding a control already sets its visibility. With x not yet set, {x} differs from y, so the
    // "!=" control shows and the "=" control hides.
    evaluator.AddSkinControl(shown, "{x}!=y");
    evaluator.AddSkinControl(hidden, "{x}=y");
    EXPECT_TRUE(shown->Visible());
    EXPECT_FALSE(hidden->Visible());
    evaluator.SetVariables({"x=y"});
    // With x=y set, both comparisons turn round, and so does the visibility of both controls.
    evaluator.Update();
    EXPECT_FALSE(shown->Visible());
    EXPECT_TRUE(hidden->Visible());
    // The evaluator puts the failing expression in front of the underlying error, separated by " |
    // ".
    EXPECT_TRUE(
        test::ThrownContext([&] {
            evaluator.Evaluate("nothing");
        }).startsWith("TSkinControlExpressionEvaluator.Evaluate: error evaluating expression nothing | "));
}

} // namespace
} // namespace kvr
