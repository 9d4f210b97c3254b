#pragma once

#include "app/models/search/SearchCommand.h"

#include <QStringList>

#include <memory>

// Commands of every shape the interfaces allow, each writing what it ran into a shared log:
// "keyword" for a bare run, "keyword(parameter)" for a run with a parameter.
struct CommandLog
{
    QStringList runs;
};

class TestCommandBase : public virtual SearchCommand
{
public:
    TestCommandBase(QString keyword, CommandLog &log)
        : m_keyword(std::move(keyword))
        , m_log(&log)
    { }
    QString command() const override { return m_keyword; }
    QString about() const override { return QStringLiteral("About ") + m_keyword; }
    QIcon image() const override { return m_image; }

    QIcon m_image;

protected:
    void record(const QString &entry) { m_log->runs.append(entry); }
    void recordBare() { record(m_keyword); }
    void recordWith(const QString &parameter) { record(m_keyword + QLatin1Char('(') + parameter + QLatin1Char(')')); }

private:
    QString m_keyword;
    CommandLog *m_log;
};

// Runs bare only (quit).
class BareCommand : public TestCommandBase, public SearchCommandWithNoParameter
{
public:
    using TestCommandBase::TestCommandBase;
    void execute() override { recordBare(); }
};

// A required parameter from a list (sort, start).
class ConstantCommand : public TestCommandBase, public SearchCommandWithConstant
{
public:
    ConstantCommand(QString keyword, CommandLog &log, QStringList constants)
        : TestCommandBase(std::move(keyword), log)
        , constants(std::move(constants))
    { }
    bool isParameterRequired() const override { return true; }
    void execute(const QString &parameter) override { recordWith(parameter); }
    QStringList availableConstants() const override { return constants; }

    QStringList constants;
};

// Bare, or with a parameter from a list (edit, settings).
class BareOrConstantCommand : public ConstantCommand, public SearchCommandWithNoParameter
{
public:
    using ConstantCommand::ConstantCommand;
    bool isParameterRequired() const override { return false; }
    void execute() override { recordBare(); }
    using ConstantCommand::execute;
};

// Bare, or with free text (new).
class BareOrVariableCommand : public TestCommandBase,
                              public SearchCommandWithNoParameter,
                              public SearchCommandWithVariable
{
public:
    using TestCommandBase::TestCommandBase;
    bool isParameterRequired() const override { return false; }
    bool canExecute(const QString &) const override { return true; }
    void execute() override { recordBare(); }
    void execute(const QString &parameter) override { recordWith(parameter); }
};

// A constant and a variable command at once, accepting only texts that start with "ok"
// (archive: it answers for itself).
class ConstantAndVariableCommand : public ConstantCommand, public SearchCommandWithVariable
{
public:
    using ConstantCommand::ConstantCommand;
    bool canExecute(const QString &parameter) const override { return parameter.startsWith(QStringLiteral("ok")); }
};

// Takes a parameter but offers neither constants nor free text.
class ParameterOnlyCommand : public TestCommandBase, public SearchCommandWithParameter
{
public:
    using TestCommandBase::TestCommandBase;
    bool isParameterRequired() const override { return false; }
    bool canExecute(const QString &) const override { return true; }
    void execute(const QString &parameter) override { recordWith(parameter); }
};
