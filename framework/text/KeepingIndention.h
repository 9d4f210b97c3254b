#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// A rule that continues a line's prefix (indentation, a list marker, a check box) on the next
// line.
class SomeKeepingIndention
{
public:
    virtual ~SomeKeepingIndention();
    // The text the next line starts with after `lastLine`, or none when the rule does not apply.
    virtual std::optional<QString> indention(const QString &lastLine) const = 0;
};

// A rule that also tells the prefix a line already has. Two lines' prefixes are of one kind
// when the same kind of rule (the same class) recognised them.
class KeepingIndention : public SomeKeepingIndention
{
public:
    virtual std::optional<QString> indentation(const QString &line) const = 0;
};

// A rule made of one regular expression over the line: its first match gives both the
// continuation and the existing prefix.
class PatternKeepingIndention : public KeepingIndention
{
public:
    std::optional<QString> indention(const QString &lastLine) const override;
    std::optional<QString> indentation(const QString &line) const override;

protected:
    virtual QString indentionPattern() const = 0;
    virtual QRegularExpression::PatternOptions indentionPatternOptions() const
    {
        return QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    }
    // The text that starts the line after a line that matched.
    virtual QString indentionAfter(const QRegularExpressionMatch &lastLineMatch) const = 0;
    // The prefix a matching line has.
    virtual QString indentationOf(const QRegularExpressionMatch &match) const = 0;

private:
    std::optional<QRegularExpressionMatch> firstMatch(const QString &line) const;
    mutable QRegularExpression m_expression;
    mutable bool m_compiled = false;
};

// Leading spaces and tabs go on as they are (the view's keepIndention switch adds this rule).
class WhitespaceKeepingIndention : public PatternKeepingIndention
{
protected:
    QString indentionPattern() const override { return QStringLiteral("^([\\t\\ ]+)"); }
    QString indentionAfter(const QRegularExpressionMatch &lastLineMatch) const override;
    QString indentationOf(const QRegularExpressionMatch &match) const override;
};
