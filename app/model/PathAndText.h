#pragma once

#include <QString>

#include <optional>

// Path and text operations shared by the model and the resource kinds. No state.

// A leading "~" stands for the user's home folder ("~/x" -> "<home>/x"); anything else
// is returned unchanged. "~name/x" is not another user's folder: it becomes "<home>name/x".
QString expandTilde(const QString &path);

// Whether a file or folder (links followed) exists at the tilde-expanded path; false for
// the empty text.
bool pathExists(const QString &path);

// What a user typed as a web address, trimmed, percent-encoded where needed (with
// urlAllowedCharacters(), app/model/UrlAllowedCharacters.h) and given
// "http://" unless it already begins with "http://" or "https://" (exact case).
QString urlStringFromUserText(const QString &text);

// The lower-case hexadecimal SHA-1 digest of the text's UTF-8 bytes: 40 characters.
QString sha1Hex(const QString &text);
