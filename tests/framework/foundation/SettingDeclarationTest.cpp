#include "framework/foundation/SettingDeclaration.h"

#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two families, as two layers declare them: the lower declares a setting, the higher makes its
// row from that declaration.
enum class LowerKey { delay, choice };
enum class HigherKey { own, delay, choice };

int computedCalls = 0;

QVariant computedChoice()
{
    ++computedCalls;
    return QStringLiteral("found");
}

inline constexpr std::array lowerDeclarations {
    SettingDeclaration<LowerKey>::number(LowerKey::delay, "delay", 500),
    SettingDeclaration<LowerKey>::text(LowerKey::choice, "choice").computed(&computedChoice).labelled("Choice"),
};
inline constexpr std::array higherDeclarations {
    SettingDeclaration<HigherKey>::boolean(HigherKey::own, "own", true),
    SettingDeclaration<HigherKey>::sameAs(HigherKey::delay, lowerDeclarations[0]),
    SettingDeclaration<HigherKey>::sameAs(HigherKey::choice, lowerDeclarations[1]),
};
static_assert(declaresEveryCaseInOrder(lowerDeclarations) && declaresEveryCaseInOrder(higherDeclarations));

class SettingDeclarationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        computedCalls = 0;
    }

    QTemporaryDir folder;
    platform::UserDefaults store {folder.filePath(QStringLiteral("settings.json"))};
};

// A number setting takes an integer or a double from the file, as hand-edited files hold them,
// and reads anything else as its default; a Bool setting takes only a Bool.
TEST_F(SettingDeclarationTest, ANumberReadsEitherKindOfNumberAndNothingElse)
{
    struct Case
    {
        const char *name;
        QVariant stored;
        std::optional<double> number;
        bool flag;
    };
    const Case cases[] = {
        {"nothing", QVariant(), 500.0, true},
        {"an integer", qint64(60), 60.0, true},
        {"an int", 7, 7.0, true},
        {"a double", 2.5, 2.5, true},
        {"text of a number", QStringLiteral("3"), 500.0, true},
        {"a Bool", false, 500.0, false},
    };
    const Setting delay(higherDeclarations[1], store);
    const Setting own(higherDeclarations[0], store);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.setValue(QStringLiteral("delay"), c.stored);
        store.setValue(QStringLiteral("own"), c.stored);
        EXPECT_EQ(delay.toNumber(), c.number);
        EXPECT_EQ(own.toBool(), c.flag);
    }
}

// The higher family's row is the lower declaration under another key: the same name, type,
// default and label. Registering both tables declares its type and asks for its computed default
// once, through the lower table; the higher table alone registers only its own settings.
TEST_F(SettingDeclarationTest, ARowMadeFromAnotherFamilysDeclarationIsRegisteredByThatFamily)
{
    const Setting lower(lowerDeclarations[1], store);
    const Setting higher(higherDeclarations[2], store);
    EXPECT_EQ(higher.name(), lower.name());
    EXPECT_EQ(higher.type(), QMetaType::QString);
    EXPECT_EQ(higher.label(), QStringLiteral("Choice"));
    EXPECT_EQ(Setting(higherDeclarations[1], store).toNumber(), 500.0);

    registerSettings(store, higherDeclarations);
    EXPECT_EQ(computedCalls, 0);
    EXPECT_EQ(store.registeredDefault(QStringLiteral("own")), QVariant(true));
    EXPECT_FALSE(store.registeredDefault(QStringLiteral("choice")).isValid());

    registerSettings(store, lowerDeclarations);
    EXPECT_EQ(computedCalls, 1);
    EXPECT_EQ(higher.value(), QVariant(QStringLiteral("found")));
    EXPECT_EQ(store.declaredType(QStringLiteral("choice")), QMetaType::QString);
    // A number's type is left open, so that an integer in the file stays.
    EXPECT_EQ(store.declaredType(QStringLiteral("delay")), QMetaType::UnknownType);
    EXPECT_EQ(store.registeredDefault(QStringLiteral("delay")), QVariant(500.0));
}

} // namespace
