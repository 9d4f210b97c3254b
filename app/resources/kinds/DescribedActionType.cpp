#include "app/resources/kinds/DescribedActionType.h"

#include "app/model/Application.h"
#include "app/resources/kinds/ActionTypeImages.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace KindDescription {

std::function<QString()> translatedName(const char *context, const char *text, const char *disambiguation)
{
    struct Kept
    {
        std::once_flag once;
        QString name;
    };
    auto kept = std::make_shared<Kept>();
    return [kept, context, text, disambiguation] {
        std::call_once(kept->once, [&] { kept->name = QCoreApplication::translate(context, text, disambiguation); });
        return kept->name;
    };
}

std::function<QImage()> namedImage(const QString &assetName)
{
    return [assetName] { return ActionTypeImages::named(assetName); };
}

std::optional<QImage> applicationIcon(const std::optional<Application> &application, const QSizeF &size)
{
    if (!application || application->icon().isNull())
        return std::nullopt;
    QImage icon = ActionTypeImages::fromIcon(application->icon(), size);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

} // namespace KindDescription
