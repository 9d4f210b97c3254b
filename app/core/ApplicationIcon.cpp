#include "app/core/ApplicationIcon.h"

#include "platform/Bundle.h"

#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace ApplicationIcon {

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return made().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    QString iconName() override { return made().name(); }
    bool isNull() override { return made().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    DeferredIconEngine(const DeferredIconEngine &) = default;

    const QIcon &made()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

QIcon themedOr(const QString &name, const QString &resource)
{
    return QIcon::fromTheme(name, QIcon(resource));
}

} // namespace

QIcon deferred(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}

QIcon application()
{
    return deferred([] {
        const QString name = platform::Bundle::main().identifier;
        return themedOr(name, QStringLiteral(":/app-icons/%1.svg").arg(name));
    });
}

QIcon statusItem()
{
    const QString name = platform::Bundle::main().identifier + QStringLiteral("-symbolic");
    return themedOr(name, QStringLiteral(":/app-icons/%1.svg").arg(name));
}

} // namespace ApplicationIcon
