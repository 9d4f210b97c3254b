#pragma once

#include <QString>

// An editing command over the selected text (wrapping it in markup).
class TextTransformer
{
public:
    virtual ~TextTransformer();
    // Whether the command is meant for a non-empty selection.
    virtual bool needsSelection() const = 0;
    virtual QString transform(const QString &text) const = 0;
};

// An editing command over each selected line; `index` counts the lines from 0.
class LineTransformer
{
public:
    virtual ~LineTransformer();
    virtual QString transform(const QString &line, qsizetype index) const = 0;
};
