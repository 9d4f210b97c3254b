#pragma once

#include "app/model/ActionType.h"

#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <memory>

// A kind's class (Kind::actionTypeClass()) with its builders answering the concrete kind, as
// the tests read it: none also for a kind object of another kind.
template<typename Kind>
struct KindClass
{
    static Result<std::shared_ptr<Kind>> fromJson(const QJsonObject &dictionary)
    {
        auto built = Kind::actionTypeClass()->fromJson(dictionary);
        if (!built)
            return failure(built.error());
        return std::dynamic_pointer_cast<Kind>(*built);
    }
    static std::shared_ptr<Kind> fromArchive(const QJsonObject &dictionary)
    {
        return std::dynamic_pointer_cast<Kind>(Kind::actionTypeClass()->fromArchive(dictionary));
    }
    static std::shared_ptr<Kind> fromMimeData(const QMimeData &mimeData, MimeDataUse use)
    {
        return std::dynamic_pointer_cast<Kind>(Kind::actionTypeClass()->fromMimeData(mimeData, use));
    }
    static std::shared_ptr<Kind> fromURL(const QUrl &url)
    {
        return std::dynamic_pointer_cast<Kind>(Kind::actionTypeClass()->fromURL(url));
    }
};
