/*
 * Feeds tables of input texts to three string evaluators and compares the whole returned text,
 * with no engine or drawing involved. EvaluateSpecialText also takes the field list; the other two
 * rewrite a call found inside plain text. The tests share only constants, so their order is free.
 */
#include <gtest/gtest.h>

#include "printing/engine/LayoutExpressions.h"

using printing::EvaluateFunctionIf;
using printing::EvaluateSpecialText;
using printing::ReplaceFunctionMod10;

namespace {

struct Row {
    const char* name;
    // A std::string, so that rows can be built at run time around the long x runs.
    std::string text;
    std::string expected;
};

// Name, tab, value; the name matches in any ASCII case, so NAMN finds Anna.
const printing::FieldList kFields = {"Namn\tAnna", "Nr\t42", "Tom\t"};

}  // namespace

TEST(LayoutExpr, SpecialTexts) {
    const std::string x300(300, 'x');
    // After A's segment come 3 + 240 + 2 characters, then the 6 of ft"B"!: 251 in all. The cut to
    // 250 drops just the final !, so B is lost.
    const std::string x240(240, 'x');
    // Segments are joined before function_if is resolved, which is why its condition can be pieced
    // together from a literal and a field.
    const Row rows[] = {
        {"literal and field", "!!special:ft\"Namn: \"!kd\"Namn\"!", "Namn: Anna"},
        {"prefix in any case", "!!SPECIAL:ft\"a\"!", "a"},
        {"field with a format spec", "!!special:kd6\"Nr\"!", "000042"},
        {"field name is looked up by ASCII case", "!!special:kd\"NAMN\"!", "Anna"},
        {"missing field is empty", "!!special:ft\"<\"!kd\"Saknas\"!ft\">\"!", "<>"},
        {"last segment without ! is lost", "!!special:ft\"A\"!ft\"B\"", "A"},
        {"unknown segment adds nothing", "!!special:xx\"zz\"!ft\"C\"!", "C"},
        {"too short a literal adds nothing", "!!special:ft\"!ft\"D\"!", "D"},
        {"rest cut to 250 loses a far !", "!!special:ft\"A\"!ft\"" + x300 + "\"!ft\"B\"!", "A"},
        {"rest cut to 250 loses the next !", "!!special:ft\"A\"!ft\"" + x240 + "\"!ft\"B\"!", "A" + x240},
        {"function_if inside the result", "!!special:ft\"function_if(\"!kd\"Namn\"!ft\"=ANNA then Ja else Nej)\"!",
         "Ja"},
        {"function_if else part", "!!special:ft\"function_if(\"!kd\"Namn\"!ft\"=Bo then Ja else Nej)\"!", "Nej"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EvaluateSpecialText(row.text, kFields), row.expected);
    }
}

TEST(LayoutExpr, FunctionIf) {
    // A ) ahead of the call makes the text after it start too early, so the call reappears behind
    // its own result, unevaluated.
    const Row rows[] = {
        {"equal ignoring case", "Pre Function_If(Anna=aNNA then T else E) Post", "Pre T Post"},
        {"not equal", "function_if(a=b then T else E)!", "E!"},
        {"both sides empty", "function_if(= then T else E)", "T"},
        {"no else part, condition fails", "function_if(a=b then T)", ""},
        {"no else part, condition holds", "function_if(a=a then T)", "T"},
        {"then and else need their blanks", "function_if(a=a then T else E)", "T"},
        {"unbalanced gives empty parts", "x function_if(a=a then T", "x "},
        {"after is taken from the first ) of the text", "(1) function_if(a=b then T else E)",
         "(1) E function_if(a=b then T else E)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EvaluateFunctionIf(row.text), row.expected);
    }
}

TEST(LayoutExpr, FunctionMod10) {
    // Doubling every second digit from the right, 123 gives 6 + 2 + 2 = 10, hence check digit 0.
    // Unlike function_if, the name must be in lower case.
    const Row rows[] = {
        {"+= keeps the digits", "function_mod10(+=7992739871)", "79927398713"},
        {"digits give the check digit alone", "Nr function_mod10(7992739871)!", "Nr 3!"},
        {"not a number vanishes", "function_mod10(abc)x", "x"},
        {"unbalanced vanishes", "a function_mod10(123", "a "},
        {"after is taken from the first ) of the text", "(a) function_mod10(123)", "(a) 0 function_mod10(123)"},
        {"only the first call", "function_mod10(1)function_mod10(2)", "8function_mod10(2)"},
        {"no call, no change", "Function_Mod10(1)", "Function_Mod10(1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReplaceFunctionMod10(row.text), row.expected);
    }
}
