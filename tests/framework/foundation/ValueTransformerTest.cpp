/*
 * Checks the transformers that turn one QVariant into another, the factory that creates objects
 * from textual identifiers, and the Builder helper. A StringToClassWithIdentifierTransformer asks
 * its factory for an object and uses its default when the factory knows no such identifier. An
 * invalid QVariant is the common answer for "no result", while the typed transform() answers with
 * a null pointer. Named transformers live in a registry shared by the whole process.
 */
#include "framework/foundation/Builder.h"
#include "framework/foundation/CertainClassValueTransformer.h"
#include "framework/foundation/ClassWithIdentifier.h"
#include "framework/foundation/InlineTransformer.h"
#include "framework/foundation/StringToClassWithIdentifierTransformer.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

class StandardStyle : public ClassWithIdentifier
{
public:
    static QString classIdentifier() { return QStringLiteral("standard"); }
};
class CompactStyle : public ClassWithIdentifier
{
public:
    static QString classIdentifier() { return QStringLiteral("compact"); }
};
// Shares its identifier with StandardStyle but comes later in the factory.
class OtherStandardStyle : public ClassWithIdentifier
{
public:
    static QString classIdentifier() { return QStringLiteral("standard"); }
};

// The order of the list matters: the factory takes the first class whose identifier matches, so
// OtherStandardStyle can never be built by name.
class StyleFactory : public ClassWithIdentifierFactory
{
public:
    QList<IdentifiedClass> classes() const override
    {
        return {IdentifiedClass::of<StandardStyle>(), IdentifiedClass::of<CompactStyle>(),
            IdentifiedClass::of<OtherStandardStyle>()};
    }
};

// Q_OBJECT gives Base and Derived meta-objects of their own, which let Qt tell them from a plain
// QObject at run time. As they are declared in a .cpp, the .moc include at the end supplies the
// definitions.
class Base : public QObject
{
    Q_OBJECT
};
class Derived : public Base
{
    Q_OBJECT
};

// The struct passes itself to Builder, which is how build() can create and return an Options.
struct Options : Builder<Options>
{
    int size = 12;
    QString name = QStringLiteral("default");
    bool bold = false;
};

} // namespace

TEST(ClassWithIdentifierFactory, BuildsANewInstanceOfTheFirstClassWithTheIdentifier)
{
    StyleFactory factory;
    const auto first = factory.build(QStringLiteral("standard"));
    const auto second = factory.build(QStringLiteral("standard"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(dynamic_cast<StandardStyle *>(first.get()));
    // Two calls give two objects, so callers do not share state through the factory.
    EXPECT_NE(first, second);
    EXPECT_TRUE(dynamic_cast<CompactStyle *>(factory.build(QStringLiteral("compact")).get()));
    // Identifiers are compared with regard to case, and a null text matches nothing.
    EXPECT_FALSE(factory.build(QStringLiteral("Compact")));
    EXPECT_FALSE(factory.build(QString()));
}

TEST(StringToClassWithIdentifierTransformer, TurnsOnlyTextsIntoObjects)
{
    // Of another class than the one requested below, so a default returned by mistake would fail
    // the cast.
    auto fallback = std::make_shared<CompactStyle>();
    StringToClassWithIdentifierTransformer transformer(std::make_shared<StyleFactory>(), fallback);
    EXPECT_FALSE(transformer.allowsReverseTransformation());

    const QVariant built = transformer.transformedValue(QStringLiteral("standard"));
    // The variant holds a pointer to the base class, not to StandardStyle, and must be read back
    // as exactly that type.
    ASSERT_EQ(built.metaType(), transformer.transformedValueClass());
    EXPECT_TRUE(dynamic_cast<StandardStyle *>(built.value<std::shared_ptr<ClassWithIdentifier>>().get()));

    // An unknown text gives the default, the same object each time.
    EXPECT_EQ(transformer.transform(QStringLiteral("unknown")), fallback);
    EXPECT_EQ(transformer.transform(QStringLiteral("unknown")), fallback);
    // Anything but a text gives nothing, default or not.
    EXPECT_FALSE(transformer.transform(QVariant(42)));
    EXPECT_FALSE(transformer.transform(QVariant()));
    EXPECT_FALSE(transformer.transformedValue(QVariant(42)).isValid());

    // With the default gone, an unknown text has nothing left to give and the variant is invalid.
    transformer.setDefaultValue(nullptr);
    EXPECT_FALSE(transformer.transformedValue(QStringLiteral("unknown")).isValid());
}

TEST(CertainClassValueTransformer, LetsThroughOnlyObjectsOfTheClass)
{
    CertainClassValueTransformer<Base> transformer;
    Derived derived;
    QObject plain;
    const QVariant input = QVariant::fromValue(&derived);
    EXPECT_EQ(transformer.transformedValue(input), input);
    // The pointer's declared type is QObject here, yet it passes because the object it points to
    // is a Derived.
    EXPECT_EQ(transformer.transformedValue(QVariant::fromValue(static_cast<QObject *>(&derived))).value<QObject *>(),
        &derived);
    // The same pointer type as above, but the object itself is not a Base.
    EXPECT_FALSE(transformer.transformedValue(QVariant::fromValue(&plain)).isValid());
    EXPECT_FALSE(transformer.transformedValue(QStringLiteral("text")).isValid());
    EXPECT_FALSE(transformer.transformedValue(QVariant()).isValid());
    // There is no way back, even for an object that passes forwards.
    EXPECT_FALSE(transformer.reverseTransformedValue(input).isValid());
}

TEST(InlineTransformer, AnswersWhatItsFunctionAnswers)
{
    // The function also receives invalid input and can answer it, as the "nothing" case shows;
    // nullopt becomes an invalid variant.
    InlineTransformer<QString> transformer([](const QVariant &value) -> std::optional<QString> {
        if (!value.isValid())
            return QStringLiteral("nothing");
        if (value.toInt() < 0)
            return std::nullopt;
        return value.toString().repeated(2);
    });
    // The number 7 reads as the text "7", which is repeated to "77".
    EXPECT_EQ(transformer.transformedValue(7), QVariant(QStringLiteral("77")));
    EXPECT_EQ(transformer.transformedValue(QVariant()), QVariant(QStringLiteral("nothing")));
    EXPECT_FALSE(transformer.transformedValue(-1).isValid());
    EXPECT_EQ(transformer.transformedValueClass(), QMetaType::fromType<QString>());
}

// Without an override of its own, a reverse transformation given the bound property's present
// value answers what the plain one does: the forward one, or none where there is no way back.
TEST(ValueTransformer, TheReverseWithThePresentValueFallsBackToThePlainOne)
{
    InlineTransformer<int> doubling([](const QVariant &value) -> std::optional<int> { return value.toInt() * 2; });
    // The reverse runs the same function as the forward direction, so 4 gives 8, and the present
    // value 100 has no effect.
    EXPECT_EQ(doubling.reverseTransformedValue(4, 100), QVariant(8));
    // Binding the temporary to a const reference keeps it alive until the end of the test.
    const ValueTransformer &oneWay = CertainClassValueTransformer<Base>();
    Derived derived;
    EXPECT_FALSE(oneWay.reverseTransformedValue(QVariant::fromValue<QObject *>(&derived), 1).isValid());
}

TEST(ValueTransformer, NamedTransformersAreFoundByName)
{
    auto transformer = std::make_shared<CertainClassValueTransformer<Base>>();
    // The entry stays registered after this test, so another test in the process should not count
    // on this name being free.
    ValueTransformer::setValueTransformer(transformer, QStringLiteral("BaseTransformer"));
    EXPECT_EQ(ValueTransformer::valueTransformer(QStringLiteral("BaseTransformer")), transformer);
    EXPECT_FALSE(ValueTransformer::valueTransformer(QStringLiteral("Unknown")));
}

TEST(Builder, ConfiguresAFreshValue)
{
    // The closure changes a default-constructed value in place, so members it does not touch keep
    // their initialisers. The result can be const because all changes happen before it is
    // returned.
    const Options options = Options::build([](Options &o) { o.bold = true; });
    EXPECT_TRUE(options.bold);
    EXPECT_EQ(options.size, 12);
    EXPECT_EQ(options.name, QStringLiteral("default"));
}

#include "ValueTransformerTest.moc"
#include "tests/support/QtPrinters.h"
