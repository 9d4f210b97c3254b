/*
 * Checks the value transformers that convert between model values and what the editor's controls
 * show. Each transformer is fetched by name from the registry in ValueTransformer, which all tests
 * share, so the fixture registers them before each test. Most behaviour is stated as data:
 * tables() lists inputs and expected outputs for both directions, and one test walks through all
 * of them. The other tests cover what rows cannot express: calls that must not influence each
 * other, the integer rule, icon images and registration at start-up.
 */
#include "app/editor/EditorServices.h"
#include "app/editor/transformers/EditorValueTransformers.h"
#include "app/editor/transformers/IconNameToIconImageTransformer.h"

#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/WorkspaceIconStore.h"
#include "framework/foundation/ImageExtensions.h"
#include "platform/UserDefaults.h"
#include "tests/support/ModelTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestActionType.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an action in which only the delay, the launch mode and the enabled state vary. A delay of
// nullopt means that there is none, which the tables treat differently from 0.0.
ActionPointer resource(std::optional<double> delay = std::nullopt, Action::Launch launch = Action::Launch::manually,
    bool isEnabled = true)
{
    registerTestActionType();
    return std::make_shared<Action>(u"r"_s, u"Resource"_s, launch, false, isEnabled,
        std::make_shared<TestActionType>(), 0, delay);
}

// The variant holds a bare QObject pointer and does not keep the object alive, so the shared
// pointer passed in must outlive it. Wrapping as QObject* also fixes the type that the tests
// compare.
QVariant object(const std::shared_ptr<QObject> &held)
{
    return QVariant::fromValue(held.get());
}

// One row of a transformer's table: what goes in, what must come out, and (for reverse rows)
// what the bound property holds now.
struct Row
{
    std::string what;
    QVariant in;
    QVariant out;
    // Rows that leave this out pass an invalid QVariant, meaning that the bound property has no
    // present value.
    QVariant current = {};
};

// Keeps the values alive that the rows point to.
struct Held
{
    // The delays lie on both sides of one second: 0.0 and 0.5 must give option 0, 1.0 and 2.5
    // option 1, and a missing delay no option at all.
    ActionPointer noDelay = resource();
    ActionPointer zeroDelay = resource(0.0);
    ActionPointer halfSecond = resource(0.5);
    ActionPointer oneSecond = resource(1.0);
    ActionPointer twoAndAHalf = resource(2.5);
    ActionPointer onStart = resource(std::nullopt, Action::Launch::onStart);
    // This one is also the only disabled action, so it serves both the launch mode table and the
    // table for the enabled state.
    ActionPointer onFinish = resource(std::nullopt, Action::Launch::onFinish, false);
    std::shared_ptr<Separator> separator = std::make_shared<Separator>(u"Line"_s);
    // Neither an action nor a separator, to show that WorkspaceElementTransformer rejects a
    // QObject that is no workspace element.
    std::shared_ptr<QObject> plainObject = std::make_shared<QObject>();
};

struct Table
{
    const char *name;
    // The answer expected from allowsReverseTransformation(). The backward rows run even where
    // this is false, and then expect an invalid result.
    bool reverse;
    std::vector<Row> forward;
    std::vector<Row> backward;
};

// The rows store bare pointers to the objects in h, so the caller must keep h alive for as long as
// it uses the result.
std::vector<Table> tables(const Held &h)
{
    // An invalid QVariant stands for "no value", both as input and as the answer to input that a
    // transformer does not accept.
    const QVariant none;
    // The literal types matter, since the test compares types too: going back, launch option 1
    // must become the double 1.0, not the integer 1. In the separator table the heights 10, 25 and
    // 40 map to options 0, 1 and 2, and any other whole number to 3. Going back, option 3 returns
    // the present height, so 3 with 33 gives 33. If that height is missing or no integer, the
    // answer is 10, as it is for an unknown option such as 7 even when 33 is present.
    return {
        {"ActionLaunchDelayToLaunchOptionTransformer", true,
            {{"a delay of 0 seconds is still a delay", 0.0, 1}, {"an integer delay", 3, 1},
                {"a fraction", 0.25, 1}, {"none", none, 0}, {"a text", u"3"_s, 0}, {"a Boolean", true, 0}},
            {{"option 1 is one second", 1, 1.0}, {"another integer", 7, 7.0}, {"0 is no delay", 0, none},
                {"none", none, none}, {"a fraction is no integer", 1.5, none}, {"a text", u"1"_s, none}}},
        {"WorkspaceElementToActionLaunchOptionTransformer", true,
            {{"half a second counts as below one", object(h.halfSecond), 0},
                {"no seconds", object(h.zeroDelay), 0}, {"one second", object(h.oneSecond), 1},
                {"more", object(h.twoAndAHalf), 1}, {"no delay", object(h.noDelay), none},
                {"a separator", object(h.separator), none}, {"none", none, none}, {"a number", 1, none}},
            {{"a number is the delay", 2, 2.0}, {"a fraction", 0.5, 0.5}, {"none", none, none},
                {"a text", u"2"_s, none}}},
        {"WorkspaceElementTransformer", false,
            {{"a resource", object(h.oneSecond), object(h.oneSecond)},
                {"a separator", object(h.separator), object(h.separator)},
                {"another object", object(h.plainObject), none}, {"none", none, none}, {"a text", u"x"_s, none}},
            {{"no way back", object(h.oneSecond), none}}},
        {"StringToSelectedSegmentTransformer", true,
            {{"standard", u"standard"_s, 0}, {"compact", u"compact"_s, 1}, {"empty", QString(), none},
                {"another identifier", u"Compact"_s, none}, {"none", none, none}, {"a number", 1, none}},
            {{"0", 0, u"standard"_s}, {"1", 1, u"compact"_s}, {"2", 2, none}, {"-1", -1, none},
                {"none", none, none}, {"a text", u"1"_s, none}}},
        {"WorkspaceElementToCellTextFieldIsEnabled", false,
            {{"enabled", object(h.noDelay), true}, {"disabled", object(h.onFinish), false},
                {"a separator", object(h.separator), none}, {"none", none, none}},
            {{"no way back", true, none}}},
        {"CustomURLStringToURLTransformer", true,
            {{"a URL", QUrl(u"myapp://open?x=1"_s), u"myapp://open?x=1"_s},
                {"a web address", QUrl(u"https://example.org/a%20b"_s), u"https://example.org/a%20b"_s},
                {"a text", u"myapp://x"_s, none}, {"none", none, none}},
            {{"blanks before, a line break after", u"  myapp://open\n"_s, QUrl(u"myapp://open"_s)},
                {"tabs and returns", u"\t\r\nhttps://example.org/\r\n"_s, QUrl(u"https://example.org/"_s)},
                {"empty", QString(), none}, {"only blanks", u" \n "_s, none},
                {"no valid URL", u"http://exa mple.org"_s, none}, {"a URL object", QUrl(u"a://b"_s), none},
                {"none", none, none}}},
        {"SeparatorHeightToHeightOptionTransformer", true,
            {{"small", 10, 0}, {"normal", 25, 1}, {"large", 40, 2}, {"custom", 33, 3}, {"zero", 0, 3},
                {"a whole floating-point height", 25.0, 1}, {"a fraction", 25.5, none}, {"none", none, none},
                {"a text", u"25"_s, none}},
            {{"0", 0, 10}, {"1", 1, 25}, {"2", 2, 40}, {"custom keeps the separator's height", 3, 33, 33},
                {"custom keeps a standard height too", 3, 25, 25}, {"custom without a height", 3, 10},
                {"custom with a height that is no integer", 3, 10, u"33"_s}, {"another integer", 7, 10, 33},
                {"-1", -1, 10}, {"none", none, 10, 33}, {"a text", u"1"_s, 10}}},
        {"StringToEnableSortingTransformer", false,
            {{"empty", QString(), true}, {"one letter", u"a"_s, false}, {"none", none, true},
                {"a number", 0, true}},
            {{"no way back", true, none}}},
        {"WorkspaceElementToLaunchOptionIndexTransformer", true,
            {{"by hand", object(h.noDelay), 0}, {"on start", object(h.onStart), 1},
                {"on finish", object(h.onFinish), 2}, {"a separator", object(h.separator), none},
                {"none", none, none}},
            {{"0", 0, 0}, {"1", 1, 1}, {"2", 2, 2}, {"3", 3, none}, {"-1", -1, none}, {"none", none, none},
                {"a text", u"2"_s, none}, {"a fraction", 1.5, none}}},
    };
}

class EditorValueTransformersTest : public ::testing::Test
{
protected:
    // Runs before every test, so none depends on what an earlier one left in the registry. The
    // last test, for one, replaces entries there.
    void SetUp() override { registerEditorValueTransformers(); }
};

TEST_F(EditorValueTransformersTest, EachRegisteredTransformerFollowsItsTableBothWays)
{
    // Declared outside the loop because the rows only point to these objects.
    const Held held;
    for (const Table &table : tables(held)) {
        SCOPED_TRACE(table.name);
        const std::shared_ptr<ValueTransformer> transformer
            = ValueTransformer::valueTransformer(QString::fromLatin1(table.name));
        // A missing transformer ends the whole test here, since the checks below would dereference
        // null. A wrong row, by contrast, is only recorded, and the remaining rows still run.
        ASSERT_TRUE(transformer);
        EXPECT_EQ(transformer->allowsReverseTransformation(), table.reverse);
        for (const Row &row : table.forward) {
            SCOPED_TRACE("forward: " + row.what);
            const QVariant out = transformer->transformedValue(row.in);
            EXPECT_EQ(out, row.out);
            // QVariant compares numbers of different types by value, so an integer 1 equals a
            // double 1.0 and the check above would accept either. Comparing the types catches
            // that. An invalid result needs no second check, as the first has already settled it.
            if (out.isValid()) {
                EXPECT_EQ(out.metaType(), row.out.metaType());
            }
        }
        for (const Row &row : table.backward) {
            SCOPED_TRACE("reverse: " + row.what);
            // The present value is handed in with the call. Only the rows for the separator height
            // set it.
            const QVariant out = transformer->reverseTransformedValue(row.in, row.current);
            EXPECT_EQ(out, row.out);
            if (out.isValid()) {
                EXPECT_EQ(out.metaType(), row.out.metaType());
            }
        }
    }
}

// One registered instance serves every control: what it answers depends on the call alone.
TEST_F(EditorValueTransformersTest, ASharedInstanceAnswersEachControlForItsOwnValues)
{
    // The calls are ordered to expose a transformer that remembers the last height it saw. With
    // such a memory, the call with none would wipe out the 33, and the later 17 would come back in
    // place of 33. The final call passes no present height and must give 10, not the 17 seen
    // before.
    const auto heights = ValueTransformer::valueTransformer(u"SeparatorHeightToHeightOptionTransformer"_s);
    ASSERT_TRUE(heights);
    EXPECT_EQ(heights->transformedValue(33), 3);
    EXPECT_EQ(heights->transformedValue(QVariant()), QVariant());
    EXPECT_EQ(heights->reverseTransformedValue(3, 33), 33) << "an earlier none does not matter";
    EXPECT_EQ(heights->transformedValue(17), 3);
    EXPECT_EQ(heights->reverseTransformedValue(3, 33), 33) << "another separator's 17 does not matter";
    EXPECT_EQ(heights->reverseTransformedValue(3), 10) << "without the present height";

    const auto modes = ValueTransformer::valueTransformer(u"WorkspaceElementToLaunchOptionIndexTransformer"_s);
    ASSERT_TRUE(modes);
    const ActionPointer first = resource(std::nullopt, Action::Launch::onStart);
    const ActionPointer second = resource(std::nullopt, Action::Launch::manually);
    EXPECT_EQ(modes->transformedValue(object(first)), 1);
    EXPECT_EQ(modes->transformedValue(object(second)), 0);
    // The reverse direction only returns the launch option. Had the instance kept hold of the
    // resource it converted last, this call could change it, so both launch modes are checked
    // afterwards.
    EXPECT_EQ(modes->reverseTransformedValue(2), 2);
    EXPECT_EQ(first->launch(), Action::Launch::onStart) << "the transformer writes into no resource";
    EXPECT_EQ(second->launch(), Action::Launch::manually);
}

TEST_F(EditorValueTransformersTest, IntegersAreIntegerTypesAndWholeFloatingPointValues)
{
    // The value 1 << 40 does not fit into 32 bits, so it shows that the result keeps its full
    // 64-bit range. 2.0 and -4.0f count as whole numbers, 2.5 does not. A Boolean and the text "3"
    // are refused although QVariant could convert both. Infinity and NaN have no integer value,
    // and casting them to one is undefined in C++, so they must be sorted out before any cast.
    const std::vector<std::pair<QVariant, std::optional<qint64>>> cases {
        {QVariant(3), 3}, {QVariant(qint64(1) << 40), qint64(1) << 40}, {QVariant(3u), 3}, {QVariant(2.0), 2},
        {QVariant(-4.0f), -4}, {QVariant(2.5), std::nullopt}, {QVariant(true), std::nullopt},
        {QVariant(u"3"_s), std::nullopt}, {QVariant(), std::nullopt},
        {QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
    };
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(EditorValues::integerValue(value), expected);
    }
}

// The icon transformer: the catalogue's image where there is one, else the tinted default,
// always a template.
TEST_F(EditorValueTransformersTest, IconNamesBecomeTemplateImages)
{
    const auto transformer = ValueTransformer::valueTransformer(u"IconNameToIconImageTransformer"_s);
    ASSERT_TRUE(transformer);
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    EXPECT_FALSE(transformer->reverseTransformedValue(u"house.png"_s).isValid());

    // Builds the expected default image with the same helpers from the icon's resource. A null
    // image here would make the comparisons below meaningless, hence the assertion.
    QImage fallback(WorkspaceIconStore::resourcePath(u"workspace.png"_s));
    ASSERT_FALSE(fallback.isNull());
    setTemplateImage(fallback, true);
    const QImage tinted = imageWithTintColor(fallback, IconNameToIconImageTransformer::workspaceIconColor());
    // The result is dereferenced directly, so this test relies on the catalogue containing
    // house.png.
    const QImage house(*WorkspaceIconStore::shared().iconPath(u"house.png"_s));
    ASSERT_FALSE(house.isNull());
    // If the two images were equal, the rows below could not tell a catalogue hit from the
    // default. Both are converted to one format first, because QImage's comparison also takes the
    // storage format into account.
    ASSERT_NE(house.convertToFormat(QImage::Format_ARGB32), tinted.convertToFormat(QImage::Format_ARGB32));

    struct Case
    {
        const char *what;
        QVariant value;
        QImage expected;
    };
    // The lookup takes the full identifier: "house.png" finds its image, while "house" gets the
    // tinted default just like an unknown name, a number or no value.
    const std::vector<Case> cases {
        {"an icon of the catalogue", u"house.png"_s, house},
        {"a name the catalogue lacks", u"castle.png"_s, tinted},
        {"the identifier without its extension", u"house"_s, tinted},
        {"a number", 7, tinted},
        {"none", QVariant(), tinted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant out = transformer->transformedValue(c.value);
        // value<QImage>() would also convert some other types, such as a pixmap, so the exact type
        // is checked before the image is taken out.
        ASSERT_EQ(out.metaType(), QMetaType::fromType<QImage>());
        const QImage image = out.value<QImage>();
        EXPECT_TRUE(isTemplateImage(image));
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), c.expected.convertToFormat(QImage::Format_ARGB32));
    }
}

// The program's start-up service registers them, each under its class name.
TEST_F(EditorValueTransformersTest, StartUpRegistersEveryTransformerUnderItsClassName)
{
    const QStringList names {u"IconNameToIconImageTransformer"_s, u"ActionLaunchDelayToLaunchOptionTransformer"_s,
        u"WorkspaceElementToActionLaunchOptionTransformer"_s, u"WorkspaceElementTransformer"_s,
        u"StringToSelectedSegmentTransformer"_s, u"WorkspaceElementToCellTextFieldIsEnabled"_s,
        u"CustomURLStringToURLTransformer"_s, u"SeparatorHeightToHeightOptionTransformer"_s,
        u"StringToEnableSortingTransformer"_s, u"WorkspaceElementToLaunchOptionIndexTransformer"_s,
        u"WorkspaceDarkDetailsAndStartTransformer"_s, u"WorkspaceLightDetailsAndStartTransformer"_s};
    // SetUp has already registered transformers under names in this list. Replacing each entry
    // with null first means that whatever the loop below finds was put there by
    // registerValueTransformers().
    for (const QString &name : names)
        ValueTransformer::setValueTransformer(nullptr, name);
    makeStartupService()->registerValueTransformers();
    for (const QString &name : names) {
        const auto transformer = ValueTransformer::valueTransformer(name);
        ASSERT_TRUE(transformer) << name.toStdString();
        // Dereferencing gives the type of the actual object, not of the base class pointer. The
        // text of name() depends on the compiler and often has extra characters around the class
        // name, so the check looks for the name inside it instead of requiring equality.
        const char *className = typeid(*transformer).name();
        EXPECT_NE(std::string(className).find(name.toStdString()), std::string::npos) << className;
    }
}

} // namespace
