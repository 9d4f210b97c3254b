#pragma once

#include "framework/foundation/data/JsonCoding.h"

#include <vector>

// A store of one ordered list of items. Its JSON form is an object with the single member
// "items"; reading requires that member (a missing "items" is an error, not an empty list),
// and one item that does not read fails the whole store.
template<JsonCodable Item>
class ItemStore
{
public:
    using ItemType = Item;

    ItemStore() = default;
    explicit ItemStore(std::vector<Item> items)
        : items(std::move(items))
    { }

    Result<QJsonValue> toJson() const
    {
        auto array = encodeJsonArray(items, QStringLiteral("items"));
        if (!array)
            return failure(array.error());
        return QJsonValue(QJsonObject {{QStringLiteral("items"), *array}});
    }

    static Result<ItemStore> fromJson(const QJsonValue &json)
    {
        if (!json.isObject())
            return failure(jsonCodingError(JsonCodingError::TypeMismatch, QStringLiteral("expected an object")));
        const QJsonObject object = json.toObject();
        const auto found = object.constFind(QStringLiteral("items"));
        if (found == object.constEnd())
            return failure(jsonCodingError(JsonCodingError::KeyNotFound, QStringLiteral("items")));
        auto decoded = decodeJsonArray<Item>(found.value(), QStringLiteral("items"));
        if (!decoded)
            return failure(decoded.error());
        return ItemStore(std::move(*decoded));
    }

    bool operator==(const ItemStore &) const = default;

    std::vector<Item> items;
};
