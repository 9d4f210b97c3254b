#include "app/model/JsonDictionary.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// One accessor call on {"k": <value>} (or {} when value is null_ptr).
struct Case
{
    const char *name;
    const char *value; // JSON text of the value under "k"; nullptr: the key is missing
    bool succeeds;
};

template<typename Accessor>
void runCases(const std::vector<Case> &cases, Accessor accessor)
{
    for (const Case &c : cases) {
        const QJsonObject dictionary
            = c.value ? object((std::string("{\"k\":") + c.value + "}").c_str()) : QJsonObject();
        const auto result = accessor(dictionary);
        EXPECT_EQ(result.has_value(), c.succeeds) << c.name;
        if (!result.has_value()) {
            EXPECT_EQ(dictionaryErrorKey(result.error()), QStringLiteral("k")) << c.name;
        }
    }
}

} // namespace

TEST(JsonDictionary, RequiredAccessorsAcceptOnlyTheirTypes)
{
    const auto string = [](const QJsonObject &d) { return Dictionary::string(d, QStringLiteral("k")); };
    runCases({{"missing", nullptr, false}, {"null", "null", false}, {"text", "\"x\"", true},
                 {"empty text", "\"\"", true}, {"number", "5", false}, {"boolean", "true", false}},
        string);

    const auto boolean = [](const QJsonObject &d) { return Dictionary::boolean(d, QStringLiteral("k")); };
    runCases({{"true", "true", true}, {"one", "1", true}, {"zero point zero", "0.0", true}, {"two", "2", false},
                 {"text true", "\"true\"", false}, {"null", "null", false}},
        boolean);

    const auto integer = [](const QJsonObject &d) { return Dictionary::integer(d, QStringLiteral("k")); };
    runCases({{"three", "3", true}, {"three point zero", "3.0", true}, {"true", "true", true},
                 {"three and a half", "3.5", false}, {"beyond 64 bits", "1e30", false},
                 {"largest", "9223372036854775807", true}, {"text", "\"3\"", false}},
        integer);

    const auto dictionary = [](const QJsonObject &d) { return Dictionary::dictionary(d, QStringLiteral("k")); };
    runCases({{"object", "{}", true}, {"array", "[]", false}, {"null", "null", false}}, dictionary);

    const auto dictionaries = [](const QJsonObject &d) { return Dictionary::dictionaries(d, QStringLiteral("k")); };
    runCases({{"empty array", "[]", true}, {"objects", "[{}, {\"a\":1}]", true}, {"holds a number", "[{}, 1]", false},
                 {"object", "{}", false}},
        dictionaries);
}

TEST(JsonDictionary, OptionalAccessorsTellAbsentFromWrongType)
{
    const auto optionalString = [](const QJsonObject &d) { return Dictionary::optionalString(d, QStringLiteral("k")); };
    runCases({{"missing", nullptr, true}, {"null", "null", true}, {"text", "\"a\"", true}, {"number", "7", false}},
        optionalString);
    EXPECT_EQ(*Dictionary::optionalString(object("{\"k\":null}"), QStringLiteral("k")), std::nullopt);

    const auto optionalBool = [](const QJsonObject &d) { return Dictionary::optionalBool(d, QStringLiteral("k")); };
    runCases({{"null", "null", true}, {"false", "false", true}, {"text", "\"no\"", false}}, optionalBool);

    const auto optionalDouble = [](const QJsonObject &d) { return Dictionary::optionalDouble(d, QStringLiteral("k")); };
    runCases({{"fraction", "1000.25", true}, {"true", "true", true}, {"text", "\"1\"", false},
                 {"2^53", "9007199254740992", true}, {"2^53 + 1 has no exact double", "9007199254740993", false}},
        optionalDouble);
    EXPECT_EQ(**Dictionary::optionalDouble(object("{\"lastOpen\":1000.25}"), QStringLiteral("lastOpen")), 1000.25);

    const auto optionalNumber = [](const QJsonObject &d) { return Dictionary::optionalNumber(d, QStringLiteral("k")); };
    runCases({{"integer", "2", true}, {"boolean", "false", true}, {"text", "\"2\"", false}, {"array", "[]", false}},
        optionalNumber);
    // The number keeps its kind: a Boolean stays a Boolean.
    EXPECT_TRUE((**Dictionary::optionalNumber(object("{\"k\":true}"), QStringLiteral("k"))).isBool());
}

TEST(JsonDictionary, TheErrorNamesTheKeyAsPassed)
{
    const auto first = Dictionary::string(object("{\"id\":5}"), QStringLiteral("id"));
    const auto second = Dictionary::string(QJsonObject(), QStringLiteral("Name"));
    ASSERT_FALSE(first.has_value());
    ASSERT_FALSE(second.has_value());
    EXPECT_TRUE(first.error().is(DictionaryError::valueWithKeyAndTypeNotFound));
    EXPECT_EQ(dictionaryErrorKey(first.error()), QStringLiteral("id"));
    EXPECT_EQ(dictionaryErrorKey(second.error()), QStringLiteral("Name"));
    EXPECT_NE(first.error(), second.error());
    EXPECT_EQ(dictionaryErrorKey(Error(QStringLiteral("Other"), 0, QStringLiteral("x"))), std::nullopt);
}

TEST(JsonDictionary, UnknownKeysAreExactlyTheKeysOutsideTheKnownOnes)
{
    static const QLatin1String known[] = {QLatin1String("id"), QLatin1String("name"), QLatin1String("note")};
    const struct
    {
        const char *dictionary;
        const char *unknown;
    } cases[] = {
        {R"({"id": "1", "name": "n", "note": ""})", "{}"},
        {R"({"id": "1"})", "{}"},
        {"{}", "{}"},
        {R"({"id": "1", "name": "n", "note": "", "later": [1]})", R"({"later": [1]})"},
        // As many keys as are known, one of them unknown.
        {R"({"id": "1", "name": "n", "Note": 2})", R"({"Note": 2})"},
        {R"({"a": 1, "b": null})", R"({"a": 1, "b": null})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Dictionary::unknownKeys(object(c.dictionary), known), object(c.unknown)) << c.dictionary;
    }
}
