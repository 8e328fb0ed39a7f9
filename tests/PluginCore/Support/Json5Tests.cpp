#include "PluginCore/Support/Json5.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(Json5, TurnsJson5IntoTheSameJson) {
    struct Case {
        const char* json5;
        const char* json;
    } cases[] = {
        {R"({"a": 1})", R"({"a":1})"},
        {"// a comment\n{ /* inner */ \"a\" : [1, 2,], }", R"({"a":[1,2]})"},
        {"{a: 1, $b_2: 'x', _: null}", R"({"a":1,"$b_2":"x","_":null})"},
        {"{Größe: true}", R"({"Größe":true})"},
        {R"({\u0061b: 1})", R"({"ab":1})"},
        {R"(['it\'s', 'say "hi"', "tab\tin"])", R"(["it's","say \"hi\"","tab\tin"])"},
        {"'line \\\ncontinued'", R"("line continued")"},
        {"'raw\ttab'", R"("raw\ttab")"},
        {R"('\x41\v\0\q\/')", R"("A\u000b\u0000q/")"},
        {R"("\u00e9\uD834\uDD1E")", R"("\u00e9\uD834\uDD1E")"},
        {"[+1, -2, .5, 5., 1.5e3, -.25E-2, 0x1F, -0X10, 0xFFFFFFFFFFFFFFFFFF]",
         "[1,-2,0.5,5,1.5e3,-0.25e-2,31,-16,4722366482869645213695]"},
        {"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},      // byte order mark
        {"\xC2\xA0[\xE2\x80\xA8true]\t\n", "[true]"}, // other white space
        {"[1, // one\n 2 /* two */]", "[1,2]"},
        {"{}", "{}"},
        {"[]", "[]"},
        {"  \"text\"  ", R"("text")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json5::toJson(c.json5), c.json) << c.json5;
        EXPECT_NO_THROW(json::parse(json5::toJson(c.json5))) << c.json5;
    }
}

TEST(Json5, RefusesMalformedInput) {
    const char* cases[] = {
        "",
        "{",
        "[1, 2",
        "{a: 1,,}",
        "[,]",
        "[1,,2]",
        "{,}",
        "{a 1}",
        "{1a: 1}",
        "{'a': }",
        "{a-b: 1}",
        "'unterminated",
        "'line\nbreak'",
        "/* open comment",
        "[1] 2",
        "[01]",
        "[1.2.3]",
        "[0x]",
        "[1e]",
        "[.]",
        "[-]",
        "[3in]",
        "[Infinity]",
        "[-Infinity]",
        "[NaN]",
        "[undefined]",
        "[True]",
        R"(['\1'])",
        R"(['\x4'])",
        R"(['\u12'])",
        "[\"\xFF\"]",
        "{\xC3: 1}",
    };
    for (const char* c : cases)
        EXPECT_THROW(json5::parse(c), json::JsonError) << c;
}

TEST(Json5, RefusesNestingBeyond512Levels) {
    std::string ok = std::string(512, '[') + std::string(512, ']');
    EXPECT_NO_THROW(json5::parse(ok));
    std::string deep = std::string(513, '[') + std::string(513, ']');
    EXPECT_THROW(json5::parse(deep), json::JsonError);
    // No stack is spent on an input of a million open brackets.
    EXPECT_THROW(json5::parse(std::string(1'000'000, '{')), json::JsonError);
}

TEST(Json5, ReadsAModuleInfoAsWritten) {
    const char* moduleInfo = R"({
  // Written by the module info tool.
  "Name": "Pro-Q 3",
  "Version": "3.21",
  "Factory Info": {
    "Vendor": "FabFilter",
    "URL": "https://www.fabfilter.com",
    "E-Mail": 'info@fabfilter.com',
    "Flags": { "Unicode": true, "Classes Discardable": false, },
  },
  "Compatibility": [],
  "Classes": [
    {
      "CID": "72C4DB717A4D459AB97E51745D84B39D",
      "Category": "Audio Module Class",
      "Name": "Pro-Q 3",
      "Vendor": "FabFilter",
      "Version": "3.21.0",
      "SDKVersion": "VST 3.7.2",
      "Sub Categories": [ "Fx", "EQ", ],
      "Class Flags": 0,
      "Cardinality": 2147483647,
    },
  ],
})";
    json::Value v = json5::parse(moduleInfo);
    EXPECT_EQ(v.at("Factory Info").at("URL").asString(), "https://www.fabfilter.com");
    const auto& cls = v.at("Classes").asArray().at(0);
    EXPECT_EQ(cls.at("CID").asString(), "72C4DB717A4D459AB97E51745D84B39D");
    EXPECT_EQ(json::stringArray(cls.at("Sub Categories")), (std::vector<std::string>{"Fx", "EQ"}));
    EXPECT_EQ(cls.at("Cardinality").asInt64(), 2147483647);
}
