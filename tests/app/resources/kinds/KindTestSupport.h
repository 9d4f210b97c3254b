#pragma once

#include "TypedKindClass.h"
#include "app/model/ActionType.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <ostream>

// Counts the change notices of a kind.
class RecordingKindDelegate : public QObject, public ActionTypeDelegate
{
public:
    int notices = 0;
    void actionTypeDidUpdate(ActionType &) override { ++notices; }
};

inline QJsonObject parseJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Makes a file (with its folders) holding a little text; answers its path.
inline QString makeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("content\n");
    return path;
}

// A bundle: a folder with an extension holding Contents/Info.plist.
inline QString makePackage(const QString &path)
{
    makeFile(path + QStringLiteral("/Contents/Info.plist"));
    return path;
}

inline std::unique_ptr<QMimeData> uriList(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    QByteArray list;
    for (const QUrl &url : urls)
        list += url.toEncoded() + "\r\n";
    data->setData(QStringLiteral("text/uri-list"), list);
    return data;
}

inline std::unique_ptr<QMimeData> plainText(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}
