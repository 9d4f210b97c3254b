#pragma once

#include "app/model/Application.h"
#include "app/model/JsonDictionary.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The readers of kinds whose every key is optional: a missing key, null and a value of the
// wrong type all read as absent. The values still go through the model's typed accessors.
namespace LenientJson {

inline std::optional<QString> string(const QJsonObject &dictionary, const QString &key)
{
    auto value = Dictionary::optionalString(dictionary, key);
    return value ? *value : std::nullopt;
}

// An application's stored form ({"path": ...}); absent also when that form does not read.
inline std::optional<Application> application(const QJsonObject &dictionary, const QString &key)
{
    const auto value = Dictionary::optionalDictionary(dictionary, key);
    if (!value || !*value)
        return std::nullopt;
    auto application = Application::fromJson(**value);
    return application ? std::optional<Application>(std::move(*application)) : std::nullopt;
}

inline QJsonValue applicationValue(const std::optional<Application> &application)
{
    return application ? QJsonValue(application->jsonObject()) : QJsonValue(QJsonValue::Null);
}

} // namespace LenientJson
