#pragma once

class QLineEdit;
class QString;

// Gives a line edit Qt's clear button, named for assistive technology and with the same text
// as its tool tip: Qt's own button comes without a name, so a screen reader announces an
// unlabelled button beside the field.
void enableClearButton(QLineEdit &field, const QString &name);
