#pragma once

#include <functional>

// Makes a value with its parameterless constructor and configures it in one expression.
// Adopt it (`struct Options : Builder<Options> {...}`) or use it from outside:
//
//     const auto options = Options::build([](Options &o) { o.verbose = true; });
template<typename T>
struct Builder
{
    static T build(const std::function<void(T &)> &configure)
    {
        T value {};
        configure(value);
        return value;
    }
};
