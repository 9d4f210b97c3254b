#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// An object whose class is known by a fixed identifier text, so that a stored identifier
// can name the class to make. A class declares `static QString classIdentifier()` and can be
// made without arguments.
class ClassWithIdentifier
{
public:
    virtual ~ClassWithIdentifier() = default;
};

// A class of ClassWithIdentifier, as a value: its identifier and how to make an instance.
struct IdentifiedClass
{
    QString identifier;
    std::function<std::shared_ptr<ClassWithIdentifier>()> make;

    template<typename T>
    static IdentifiedClass of()
    {
        static_assert(std::is_base_of_v<ClassWithIdentifier, T>);
        return {
            T::classIdentifier(), [] { return std::static_pointer_cast<ClassWithIdentifier>(std::make_shared<T>()); }};
    }
};

// Makes an object from an identifier by trying its classes in order.
class ClassWithIdentifierFactory
{
public:
    virtual ~ClassWithIdentifierFactory() = default;

    // The classes, in the order in which they are tried.
    virtual QList<IdentifiedClass> classes() const = 0;

    // A new instance of the first class whose identifier equals the text exactly, or null.
    // Nothing is cached: each call makes a new object.
    std::shared_ptr<ClassWithIdentifier> build(const QString &identifier) const
    {
        for (const IdentifiedClass &type : classes()) {
            if (type.identifier == identifier && type.make)
                return type.make();
        }
        return nullptr;
    }
};
