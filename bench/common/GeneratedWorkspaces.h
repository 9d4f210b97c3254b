#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The large data file of the benchmarks: 1,000 workspaces of 50 elements each (45 resources of
// the file kind, in the form the program writes, a third of them run on start, a quarter with
// a delay, and 5 separators),
// every twentieth workspace archived; about 20 MB of indented JSON. With a program (the path of
// a desktop entry), every file resource names it as the program it opens with.
inline QByteArray generatedWorkspacesFile(const QString &program = {})
{
    const QJsonValue application
        = program.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonObject {{QStringLiteral("path"), program}};
    QJsonArray workspaces;
    for (int w = 0; w < 1000; ++w) {
        QJsonArray elements;
        for (int r = 0; r < 50; ++r) {
            if (r % 10 == 9) {
                elements.append(QJsonObject {{QStringLiteral("identifier"), QStringLiteral("separator")},
                    {QStringLiteral("title"), QStringLiteral("Section %1").arg(r)}});
                continue;
            }
            const QString path = QStringLiteral("/home/someone/client-%1/report-%2.odt").arg(w).arg(r);
            elements.append(QJsonObject {
                {QStringLiteral("identifier"), QStringLiteral("action")},
                {QStringLiteral("id"),
                    QStringLiteral("%1-0000-4000-8000-%2")
                        .arg(w, 8, 10, QLatin1Char('0'))
                        .arg(r, 12, 10, QLatin1Char('0'))},
                {QStringLiteral("name"), QStringLiteral("Report %1").arg(r)},
                {QStringLiteral("isHidden"), false},
                {QStringLiteral("isEnabled"), true},
                {QStringLiteral("numberOfRuns"), r * 3},
                {QStringLiteral("launchDelay"), r % 4 == 0 ? QJsonValue(1.5) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("launch"), QString::fromLatin1(r % 3 == 0 ? "onStart" : "manually")},
                {QStringLiteral("isAutomatic"), r % 3 == 0},
                // The file kind's stored form as the program writes it: no bookmark can be made
                // of a path that does not exist, so only the last path at which it was found.
                {QStringLiteral("type"),
                    QJsonObject {{QStringLiteral("identifier"), QStringLiteral("file")},
                        {QStringLiteral("application"), application},
                        {QStringLiteral("pathBookmark"), QJsonValue(QJsonValue::Null)},
                        {QStringLiteral("lastAvailablePath"), path}}},
            });
        }
        workspaces.append(QJsonObject {
            {QStringLiteral("id"), QStringLiteral("W%1-0000-4000-8000-000000000000").arg(w, 7, 10, QLatin1Char('0'))},
            {QStringLiteral("name"), QStringLiteral("Client %1").arg(w)},
            {QStringLiteral("note"), QStringLiteral("- [ ] call the client\n- [x] send the draft\n")},
            {QStringLiteral("elements"), elements},
            {QStringLiteral("isArchived"), w % 20 == 0},
            {QStringLiteral("isTemplate"), false},
            {QStringLiteral("isCustomIcon"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("iconName"), QStringLiteral("house.png")},
            {QStringLiteral("numberOfRuns"), w},
            {QStringLiteral("lastOpen"), 756123456.789123 + w},
        });
    }
    return QJsonDocument(workspaces).toJson(QJsonDocument::Indented);
}
