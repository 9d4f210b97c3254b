#pragma once

#include "framework/foundation/data/JsonCoding.h"

#include <concepts>
#include <functional>
#include <memory>

// A store: a value that starts empty and is written to and read from JSON as a whole.
// Stores are shared objects: controllers and their users hold them by std::shared_ptr,
// so that what one of them changes the others see.
template<typename S>
concept Store = std::default_initializable<S> && JsonCodable<S>;

// What the framework's views of stores rely on: the store and a way to write it back.
template<Store S>
class StoreController
{
public:
    using StoreType = S;
    // Receives a freshly made default store, to fill it with first content.
    using ConfigureDefaultStore = std::function<void(S &)>;

    virtual ~StoreController() = default;

    virtual std::shared_ptr<S> store() const = 0;
    virtual void save() = 0;
};

// A controller type that can be made for a file path, as the framework's data sources do.
template<typename C>
concept StoreControllerType = std::derived_from<C, StoreController<typename C::StoreType>> && std::constructible_from<C,
    QString, typename StoreController<typename C::StoreType>::ConfigureDefaultStore>;
