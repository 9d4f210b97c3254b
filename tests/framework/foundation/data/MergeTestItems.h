/*
 * Supplies the value types the merge tests work on, a note and a notebook that holds notes, with a
 * builder and stream output for failure messages. Both match by identifier and compare their
 * content separately, so a changed version is still recognised as the same item. The assertions at
 * the end check at compile time that they fit the merge concepts.
 */
#pragma once

#include "framework/foundation/data/Mergable.h"
#include "tests/support/QtPrinters.h"

#include <QString>

#include <ostream>
#include <vector>

// A note: similar by identifier, same content when the text matches.
struct Note
{
    QString id;
    QString text;

    bool isSimilar(const Note &other) const { return id == other.id; }
    bool hasSameContent(const Note &other) const { return text == other.text; }
    // Takes over the text and keeps the identifier, so the note stays similar to the same notes as
    // before.
    void update(const Note &other) { text = other.text; }
    bool operator==(const Note &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Note &note)
{
    return out << note.id.toStdString() << ':' << note.text.toStdString();
}

inline Note note(const char *id, const char *text = "")
{
    return Note {QString::fromLatin1(id), QString::fromLatin1(text)};
}

// A notebook of notes: a folder, similar by identifier, with its title and notes as content.
struct Notebook
{
    using Item = Note;

    QString id;
    QString title;
    std::vector<Note> notes;

    const std::vector<Note> &items() const { return notes; }
    void setItems(std::vector<Note> items) { notes = std::move(items); }

    bool isSimilar(const Notebook &other) const { return id == other.id; }
    // Notes are compared with operator==, identifiers and order included: the same notes in
    // another order are different content.
    bool hasSameContent(const Notebook &other) const { return title == other.title && notes == other.notes; }
    void update(const Notebook &other)
    {
        title = other.title;
        notes = other.notes;
    }
    bool operator==(const Notebook &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Notebook &book)
{
    out << book.id.toStdString() << '[';
    for (const Note &n : book.notes)
        out << n << ' ';
    return out << ']';
}

static_assert(Mergable<Note>);
static_assert(MergableFolder<Notebook>);
// A plain vector, a folder itself and a shared array must all pass as collections; a concept that
// drops one of them stops the build here.
static_assert(MergableCollection<std::vector<Note>>);
static_assert(MergableCollection<Notebook>);
static_assert(MergableCollection<std::shared_ptr<MergableArray<Note>>>);
