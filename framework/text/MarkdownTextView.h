#pragma once

#include "framework/text/KivTextView.h"

// The ready-made markdown editor: a text view with the markdown patterns registered, lists
// first and marks last (a later pattern wins where stretches overlap).
class MarkdownTextView : public KivTextView
{
    Q_OBJECT

public:
    explicit MarkdownTextView(QWidget *parent = nullptr);

    // The markdown patterns in the order the view registers them.
    static HighlightingList markdownPatterns();
};
