#pragma once

#include "app/resources/kinds/ShortcutsManager.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// A stand-in for the shortcuts tool: a shell script in a private folder that appends each call's
// arguments (one a line, then "--") to "calls", answers "list" from the files "all", "folders"
// and "folder-<name>", copies a run's input file to "input", and then writes "stderr" to its
// error output and exits with the number in "status". Told to hang once, the next call waits
// for a child of its own ("sleeper" holds its process id) that sleeps for five minutes. The program under test starts it with an
// argument list like any other program.
class FakeShortcutsTool
{
public:
    // Made afresh in its own folder; registered as the tool through the setting, or found by its
    // name with the setting cleared.
    explicit FakeShortcutsTool(const QString &folderName = QStringLiteral("fake-shortcuts"), bool useSetting = true)
        : m_folder(testing_support::temporaryRoot() + QLatin1Char('/') + folderName)
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        m_path = m_folder + QStringLiteral("/shortcuts");
        write(QStringLiteral("shortcuts"),
            QStringLiteral("#!/bin/sh\n"
                           "D='%1'\n"
                           "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$D/calls\"\n"
                           "if [ -f \"$D/hang\" ]; then\n"
                           "  rm -f \"$D/hang\"; sleep 300 & echo $! > \"$D/sleeper\"; wait\n"
                           "fi\n"
                           "case \"$1\" in\n"
                           "list)\n"
                           "  if [ \"$2\" = --folders ]; then cat \"$D/folders\" 2>/dev/null\n"
                           "  elif [ \"$2\" = -f ]; then cat \"$D/folder-$3\" 2>/dev/null\n"
                           "  else cat \"$D/all\" 2>/dev/null; fi ;;\n"
                           "run)\n"
                           "  if [ \"$3\" = -i ]; then cat \"$4\" > \"$D/input\" 2>/dev/null; fi ;;\n"
                           "esac\n"
                           "[ -f \"$D/stderr\" ] && cat \"$D/stderr\" >&2\n"
                           "[ -f \"$D/status\" ] && exit \"$(cat \"$D/status\")\"\n"
                           "exit 0\n")
                .arg(m_folder)
                .toUtf8());
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::UserDefaults::standard().setValue(
            ShortcutsManager::toolPathSettingKey(), useSetting ? QVariant(m_path) : QVariant());
    }

    const QString &path() const { return m_path; }
    const QString &folder() const { return m_folder; }

    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    void setShortcuts(const QStringList &names) const { write(QStringLiteral("all"), lines(names)); }
    void setFolders(const QStringList &names) const { write(QStringLiteral("folders"), lines(names)); }
    void setFolder(const QString &name, const QStringList &shortcuts) const
    {
        write(QStringLiteral("folder-") + name, lines(shortcuts));
    }
    void setErrorOutput(const QByteArray &text) const { write(QStringLiteral("stderr"), text); }
    void setStatus(int status) const { write(QStringLiteral("status"), QByteArray::number(status)); }
    void hangOnce() const { write(QStringLiteral("hang"), {}); }
    // The process id of the hung call's child; 0 before a call hung.
    qint64 sleeper() const { return read(QStringLiteral("sleeper")).trimmed().toLongLong(); }

    // The argument lists of the calls so far, in order.
    QList<QStringList> calls() const
    {
        QList<QStringList> calls;
        QStringList current;
        for (const QString &line : QString::fromUtf8(read(QStringLiteral("calls"))).split(QLatin1Char('\n'))) {
            if (line == QStringLiteral("--")) {
                calls << current;
                current.clear();
            } else if (!line.isEmpty()) {
                current << line;
            }
        }
        return calls;
    }
    // What the last run read from its input file.
    QByteArray input() const { return read(QStringLiteral("input")); }

    QByteArray read(const QString &name) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static QByteArray lines(const QStringList &names)
    {
        QByteArray text;
        for (const QString &name : names)
            text += name.toUtf8() + '\n';
        return text;
    }

    QString m_folder;
    QString m_path;
};
