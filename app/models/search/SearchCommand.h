#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SearchCommandVariation;

// A colon command of the search field (":sort name", ":start Office", ":quit"). A command
// describes itself and states which forms it runs in by the interfaces it implements, never
// by flags: SearchCommandWithNoParameter runs bare, SearchCommandWithParameter runs with a
// parameter, and of those SearchCommandWithConstant offers a closed list of parameters while
// SearchCommandWithVariable takes free text. Whether a command runs in a form is asked of
// the object at run time (dynamic_cast to the interface), so a new command needs no change
// in the parser or the results list.
//
// Commands are shared objects: the command store owns them, every row made from one holds it
// too (so a command dropped by a rebuild of the store lives on while rows show it). They must
// be made with std::make_shared. Main thread only.
class SearchCommand : public std::enable_shared_from_this<SearchCommand>
{
public:
    virtual ~SearchCommand();

    // The keyword after the colon: lower case, letters, digits, underscores and hyphens only
    // (what the command pattern can capture), e.g. "whats-new".
    virtual QString command() const = 0;
    // The one-line description of the command's row (translated).
    virtual QString about() const = 0;
    // The row's icon.
    virtual QIcon image() const = 0;

    // Exactly one row: the command without a parameter, whatever else it implements (the
    // parser lists commands this way before a parameter is begun).
    QList<SearchCommandVariation> variations() const;

protected:
    SearchCommand() = default;
    SearchCommand(const SearchCommand &) = delete;
    SearchCommand &operator=(const SearchCommand &) = delete;
};

using SearchCommandPointer = std::shared_ptr<SearchCommand>;

// A command that runs without a parameter.
class SearchCommandWithNoParameter : public virtual SearchCommand
{
public:
    virtual void execute() = 0;
};

// A command that runs with a parameter.
class SearchCommandWithParameter : public virtual SearchCommand
{
public:
    // A row of a command whose parameter is required, shown without one (or with an empty
    // one), is completed in the search field rather than run.
    virtual bool isParameterRequired() const = 0;
    virtual void execute(const QString &parameter) = 0;
    // Whether the parameter is acceptable; a row whose parameter is not does nothing when run.
    virtual bool canExecute(const QString &parameter) const = 0;
};

// A command whose parameter is one of a closed list.
class SearchCommandWithConstant : public virtual SearchCommandWithParameter
{
public:
    // The parameters offered, in the order they are offered; read afresh at every call.
    virtual QStringList availableConstants() const = 0;
    // Whether the list holds the parameter exactly (case-sensitive). Commands may answer
    // their own.
    bool canExecute(const QString &parameter) const override;

    // One row per constant, in order, with that constant as parameter; none without constants.
    QList<SearchCommandVariation> constantVariations() const;
};

// A command whose parameter is free text. A command that is both a constant and a variable
// command is offered as a constant one.
class SearchCommandWithVariable : public virtual SearchCommandWithParameter
{
public:
    // Exactly one row: the command with this text as parameter.
    QList<SearchCommandVariation> variableVariations(const QString &parameter) const;
};
